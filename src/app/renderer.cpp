#include "app/renderer.h"

#include <algorithm>
#include <cmath>

namespace pelita {

namespace {

Uint8 byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

bool Renderer::draw(const World& world, bool onlyIfChanged) {
    if (world.instance() != worldInstance_ || world.sceneName() != scene_) {
        worldInstance_ = world.instance();
        scene_ = world.sceneName();
        // The new scene's frame walked once asking only for what is made: the rest is freed
        // before the new scene's own pictures are made.
        cache_.beginSceneChange();
        record(world);
        cache_.endSceneChange();
    }
    record(world);
    cache_.endFrame();
    video_.endFrame();

    const SDL_Rect whole{0, 0, fit_.width, fit_.height};
    std::vector<SDL_Rect> changed;
    if (onlyIfChanged) changed = last_.empty() ? std::vector<SDL_Rect>{whole} : changes(last_, ops_);
    std::swap(ops_, last_);
    if (onlyIfChanged && changed.empty()) return false;
    // Asked for whole, or most of the output changed: one pass over all of it.
    long area = 0;
    for (const SDL_Rect& r : changed) area += static_cast<long>(r.w) * r.h;
    part_ = onlyIfChanged && keepsPixels_ && area * 2 < static_cast<long>(whole.w) * whole.h;
    if (part_) {
        for (const SDL_Rect& r : changed) playWithin(last_, r);
        regions_ = std::move(changed);
    } else {
        play(last_);
        regions_.assign(1, whole);
    }
    return true;
}

bool Renderer::rendererKeepsPixels(SDL_Renderer* renderer) {
    // The software renderer draws into a picture in memory that stays as it was left; a
    // graphics card's back buffer may hold anything after it is shown.
    SDL_RendererInfo info{};
    return renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

namespace {

/// Every output pixel a drawing call may touch, with a pixel to spare on each side, within the
/// output.
SDL_Rect reach(const DrawOp& op, int width, int height) {
    if (op.kind == DrawOp::Kind::Clear) return {0, 0, width, height};
    float x0 = op.x, y0 = op.y, x1 = op.x + op.w, y1 = op.y + op.h;
    if (op.kind == DrawOp::Kind::Turned) {
        // Turned about its centre it stays within the circle through its corners; SDL turns it
        // into a picture of whole pixels a pixel larger than that.
        const float cx = op.x + op.w / 2, cy = op.y + op.h / 2, r = std::hypot(op.w, op.h) / 2 + 1;
        x0 = cx - r, y0 = cy - r, x1 = cx + r, y1 = cy + r;
    }
    const int left = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int top = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int right = std::min(width, static_cast<int>(std::ceil(x1)) + 1);
    const int bottom = std::min(height, static_cast<int>(std::ceil(y1)) + 1);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

/// True for a call whose picture is scaled or turned on the way: cut by a clip rectangle, SDL
/// would sample it from another starting point, so it is drawn whole or not at all.
bool resampled(const DrawOp& op) {
    if (op.kind == DrawOp::Kind::Turned || op.kind == DrawOp::Kind::Outline) return true;
    if (op.kind != DrawOp::Kind::Copy || !op.texture) return false;
    int w = 0, h = 0;
    SDL_QueryTexture(op.texture, nullptr, nullptr, &w, &h);
    return static_cast<int>(op.w) != w || static_cast<int>(op.h) != h;
}

bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

/// Adds a rectangle to a list of rectangles that do not overlap, merging it with those it meets.
void add(std::vector<SDL_Rect>& list, SDL_Rect r) {
    if (r.w <= 0 || r.h <= 0) return;
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (SDL_HasIntersection(&list[i], &r)) {
                SDL_UnionRect(&list[i], &r, &r);
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                break;
            }
    }
    list.push_back(r);
}

}  // namespace

std::vector<SDL_Rect> Renderer::changes(const std::vector<DrawOp>& before, const std::vector<DrawOp>& now) const {
    const int w = fit_.width, h = fit_.height;
    std::vector<SDL_Rect> out;
    // The calls both frames begin and end with alike leave alike pixels wherever nothing
    // between them draws. Between them, calls at the same place in a list of the same length
    // that are alike do too; otherwise everything both frames draw there counts.
    const std::size_t n = before.size(), m = now.size();
    std::size_t head = 0;
    while (head < n && head < m && before[head] == now[head]) ++head;
    std::size_t tail = 0;
    while (tail < n - head && tail < m - head && before[n - 1 - tail] == now[m - 1 - tail]) ++tail;
    if (n == m) {
        for (std::size_t i = head; i < n - tail; ++i)
            if (before[i] != now[i]) {
                add(out, reach(before[i], w, h));
                add(out, reach(now[i], w, h));
            }
    } else {
        for (std::size_t i = head; i < n - tail; ++i) add(out, reach(before[i], w, h));
        for (std::size_t i = head; i < m - tail; ++i) add(out, reach(now[i], w, h));
    }
    if (out.empty()) return out;
    // A scaled or turned picture is never cut: where one reaches into a changed part, all of
    // it is drawn again.
    for (bool grew = true; grew;) {
        grew = false;
        for (const DrawOp& op : now) {
            if (!resampled(op)) continue;
            const SDL_Rect r = reach(op, w, h);
            bool meets = false, inside = false;
            for (const SDL_Rect& c : out) {
                meets = meets || SDL_HasIntersection(&c, &r);
                inside = inside || contains(c, r);
            }
            if (meets && !inside) {
                add(out, r);
                grew = true;
            }
        }
    }
    return out;
}

// How an object's kinds are stacked: its picture, then a video in it, its text, its burst.
const Renderer::DrawnKind Renderer::kDrawnKinds[] = {
    {[](const ObjectData& o) { return o.image && o.size.x > 0 && o.size.y > 0; }, &Renderer::drawPicture},
    {[](const ObjectData& o) { return o.textureView; }, &Renderer::drawVideo},
    {[](const ObjectData& o) { return static_cast<bool>(o.text); }, &Renderer::drawText},
    {[](const ObjectData& o) { return static_cast<bool>(o.particles); }, &Renderer::drawParticles},
};

void Renderer::record(const World& world) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    fit_ = CanvasFit::of(w, h);
    ops_.clear();
    fill(DrawOp::Kind::Clear, SDL_FRect{0, 0, static_cast<float>(w), static_cast<float>(h)}, {0, 0, 0, 255});
    drawBackdrop(world.backdrop());

    const Ticks now = world.now();
    feel_.begin(world);
    bool liftedPass = false;  // the second pass draws the pieces that fingers hold, over the rest
    const auto drawObject = [&](const SceneObject& handle, int depth) {
        const ObjectData* o = world.get(handle.id());
        if (!o) return;
        const std::size_t d = static_cast<std::size_t>(depth);
        if (stack_.size() < d + 2) stack_.resize(d + 2);
        const Frame& up = stack_[d];
        Frame& me = stack_[d + 1];
        me.active = up.active && o->active;
        if (!me.active) return;
        me.lifted = up.lifted || feel_.onTop(handle.id());
        const Vec2 at = feel_.place(handle.id(), {up.px + o->local.x, up.py + o->local.y});
        me.px = at.x;
        me.py = at.y;
        const Frame& parent = up;
        AnimationPose pose = o->animation ? samplePose(*o->animation, now) : AnimationPose{};
        pose.scale *= feel_.scale(handle.id());
        // The object's own animation scales it and its children about its (moved) centre.
        const float cx = me.px + pose.x, cy = me.py + pose.y;
        me.k = parent.k * pose.scale;
        me.tx = parent.k * (cx - me.px * pose.scale) + parent.tx;
        me.ty = parent.k * (cy - me.py * pose.scale) + parent.ty;
        me.alpha = parent.alpha * pose.alpha;
        if (me.alpha <= 0 || me.lifted != liftedPass) return;

        const Placed placed{world,
                            handle.id(),
                            *o,
                            fit_.toOutput({parent.k * cx + parent.tx, parent.k * cy + parent.ty}),
                            me.k * fit_.scale,
                            me.k,
                            me.alpha,
                            now};
        for (const DrawnKind& kind : kDrawnKinds)
            if (kind.present(*o)) (this->*kind.draw)(placed);
    };
    // A phone held upright shows the turn picture alone: the board waits for the turn.
    if (!waitsForTurn(fit_)) {
        stack_.assign(1, Frame{});
        world.visit(drawObject);
        if (feel_.anyOnTop()) {
            liftedPass = true;
            stack_.assign(1, Frame{});
            world.visit(drawObject);
        }
    }
    if (const auto hint = turnHint(cache_, fit_))
        copy(hint->texture, hint->box, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND);
}

void Renderer::copy(const Texture& t, SDL_FRect dst, std::array<std::uint8_t, 4> colour, SDL_BlendMode blend) {
    DrawOp op;
    op.kind = DrawOp::Kind::Copy;
    op.blend = blend;
    op.colour = colour;
    op.texture = t.texture;
    op.serial = t.serial;
    op.x = dst.x;
    op.y = dst.y;
    op.w = dst.w;
    op.h = dst.h;
    ops_.push_back(op);
}

void Renderer::fill(DrawOp::Kind kind, SDL_FRect rect, std::array<std::uint8_t, 4> colour) {
    DrawOp op;
    op.kind = kind;
    op.blend = kind == DrawOp::Kind::Clear ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    op.colour = colour;
    op.x = rect.x;
    op.y = rect.y;
    op.w = rect.w;
    op.h = rect.h;
    ops_.push_back(op);
}

void Renderer::play(const std::vector<DrawOp>& ops) {
    for (const DrawOp& op : ops) {
        const SDL_FRect r{op.x, op.y, op.w, op.h};
        const auto [cr, cg, cb, ca] = op.colour;
        switch (op.kind) {
            case DrawOp::Kind::Clear:
                SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(sdl_, cr, cg, cb, ca);
                SDL_RenderClear(sdl_);
                break;
            case DrawOp::Kind::Fill:
            case DrawOp::Kind::Outline:
                SDL_SetRenderDrawBlendMode(sdl_, op.blend);
                SDL_SetRenderDrawColor(sdl_, cr, cg, cb, ca);
                if (op.kind == DrawOp::Kind::Fill)
                    SDL_RenderFillRectF(sdl_, &r);
                else
                    SDL_RenderDrawRectF(sdl_, &r);
                break;
            case DrawOp::Kind::Copy:
            case DrawOp::Kind::Turned:
                SDL_SetTextureBlendMode(op.texture, op.blend);
                SDL_SetTextureColorMod(op.texture, cr, cg, cb);
                SDL_SetTextureAlphaMod(op.texture, ca);
                if (op.kind == DrawOp::Kind::Copy)
                    SDL_RenderCopyF(sdl_, op.texture, nullptr, &r);
                else
                    SDL_RenderCopyExF(sdl_, op.texture, nullptr, &r, op.angle, nullptr, SDL_FLIP_NONE);
                break;
        }
    }
}

void Renderer::playWithin(const std::vector<DrawOp>& ops, const SDL_Rect& clip) {
    // The clear ignores the clip rectangle: within it, it is a plain fill of its colour.
    std::vector<DrawOp> within;
    for (const DrawOp& op : ops) {
        const SDL_Rect r = reach(op, fit_.width, fit_.height);
        if (!SDL_HasIntersection(&r, &clip)) continue;
        within.push_back(op);
        if (op.kind == DrawOp::Kind::Clear) {
            within.back().kind = DrawOp::Kind::Fill;
            within.back().blend = SDL_BLENDMODE_NONE;
            within.back().x = static_cast<float>(clip.x);
            within.back().y = static_cast<float>(clip.y);
            within.back().w = static_cast<float>(clip.w);
            within.back().h = static_cast<float>(clip.h);
        }
    }
    SDL_RenderSetClipRect(sdl_, &clip);
    play(within);
    SDL_RenderSetClipRect(sdl_, nullptr);
}

namespace {

/// Where a texture made for `box` lands: on whole pixels at its own size when it is that size
/// within a pixel or so (a copy, sharp and cheap), else stretched over the box.
SDL_FRect onPixels(SDL_FRect box, const Texture& t) {
    const float tw = static_cast<float>(t.width), th = static_cast<float>(t.height);
    if (std::abs(tw - box.w) > 1.5f || std::abs(th - box.h) > 1.5f) return box;
    return {std::round(box.x + (box.w - tw) / 2), std::round(box.y + (box.h - th) / 2), tw, th};
}

}  // namespace

void Renderer::drawBackdrop(const PictureInfo* backdrop) {
    const float w = static_cast<float>(fit_.width), h = static_cast<float>(fit_.height);
    if (backdrop) {
        // Cover: as large as needed to fill the output, centred, the overflow cropped.
        const float aspect = cache_.aspect(*backdrop);
        const float scale = std::max(w / aspect, h);
        const float bw = scale * aspect, bh = scale;
        const Texture t = cache_.picture(*backdrop, static_cast<int>(std::ceil(bw)), static_cast<int>(std::ceil(bh)));
        if (t) {
            copy(t, onPixels(SDL_FRect{(w - bw) / 2, (h - bh) / 2, bw, bh}, t), {255, 255, 255, 255},
                 SDL_BLENDMODE_NONE);
            return;
        }
    }
    // No picture: a warm, quiet paper colour rather than black.
    fill(DrawOp::Kind::Clear, SDL_FRect{0, 0, w, h}, {255, 246, 229, 255});
}

void Renderer::drawPicture(const Placed& at) {
    const ObjectData& o = at.o;
    const float bw = o.size.x * o.scale * at.k, bh = o.size.y * o.scale * at.k;
    const SDL_FRect box{at.centre.x - bw / 2, at.centre.y - bh / 2, bw, bh};
    if (feel_.lifted(at.id))
        drawImage(TouchFeel::shadowOf(*o.image), TouchFeel::shadowBox(box, at.k), at.animScale, at.alpha);
    drawImage(*o.image, box, at.animScale, at.alpha);
}

void Renderer::drawVideo(const Placed& at) {
    const ObjectData& o = at.o;
    if (auto op =
            video_.draw(at.world, at.id, at.centre, o.size.x * o.scale * at.k, o.size.y * o.scale * at.k, at.alpha))
        ops_.push_back(*op);
}

void Renderer::drawImage(const ImageData& im, SDL_FRect box, float animScale, float alpha) {
    const float a = im.color.a * im.alpha * alpha;
    if (a <= 0 || box.w < 0.5f || box.h < 0.5f) return;
    if (!im.picture) {
        // An image with no picture is a plain panel of its colour.
        fill(DrawOp::Kind::Fill, box, {byte(im.color.r), byte(im.color.g), byte(im.color.b), byte(a)});
        return;
    }
    if (im.preserveAspect) {
        const float aspect = cache_.aspect(*im.picture);
        const float fw = std::min(box.w, box.h * aspect), fh = fw / aspect;
        box = {box.x + (box.w - fw) / 2, box.y + (box.h - fh) / 2, fw, fh};
    }
    // Rasterise at the object's resting size; animation scales the same raster.
    const float rw = animScale > 0 ? box.w / animScale : box.w, rh = animScale > 0 ? box.h / animScale : box.h;
    const Texture t = cache_.picture(*im.picture, static_cast<int>(std::lround(rw)), static_cast<int>(std::lround(rh)),
                                     im.preserveAspect ? PictureFit::Keep : PictureFit::Stretch);
    if (!t) {
        // A soft grey card where the picture should be: the board still plays.
        fill(DrawOp::Kind::Fill, box, {205, 205, 220, byte(0.55f * a)});
        fill(DrawOp::Kind::Outline, box, {170, 170, 190, byte(0.8f * a)});
        return;
    }
    copy(t, animScale == 1 ? onPixels(box, t) : box, {byte(im.color.r), byte(im.color.g), byte(im.color.b), byte(a)});
}

Texture Renderer::textTexture(TextureCache& cache, const ObjectData& o, const TextData& t, float outputScale) {
    if (t.text.empty()) return {};
    // Rendered at the resting pixel size so it is sharp; an animation scales that texture.
    const float rest = o.scale * outputScale;
    const int pixels = static_cast<int>(std::lround(t.size * rest));
    const int wrap = o.size.x > 0 ? static_cast<int>(std::lround(o.size.x * rest)) : 0;
    return cache.text(t.font, pixels, t.text, wrap);
}

void Renderer::drawText(const Placed& at) {
    const TextData& t = *at.o.text;
    const float a = t.color.a * at.alpha;
    if (a <= 0 || t.text.empty()) return;
    const float anim = at.k / fit_.scale;
    const float cx = at.centre.x, cy = at.centre.y;
    const Texture tex = textTexture(cache_, at.o, t, fit_.scale);
    if (!tex) return;
    const float w = static_cast<float>(tex.width) * anim, h = static_cast<float>(tex.height) * anim;
    // Whole output pixels when not scaled, so glyph edges stay crisp.
    const SDL_FRect dst{anim == 1 ? std::round(cx - w / 2) : cx - w / 2,
                        anim == 1 ? std::round(cy - h / 2) : cy - h / 2, w, h};
    copy(tex, dst, {byte(t.color.r), byte(t.color.g), byte(t.color.b), byte(a)});
}

void Renderer::drawParticles(const Placed& at) {
    const ParticleData& p = *at.o.particles;
    const float cx = at.centre.x, cy = at.centre.y, k = at.k;
    if (p.burstAt < 0 || p.count <= 0 || p.colors.empty() || p.lifetime <= 0) return;
    const float t = static_cast<float>(at.now - p.burstAt) / static_cast<float>(kTicksPerSecond);
    if (t < 0 || t > static_cast<float>(p.lifetime)) return;
    const Texture dot = cache_.dot(), star = cache_.star();
    sparklesAt({p.count, p.lifetime, p.speed, p.size, p.burstSeed, p.colors.size()}, t, sparkles_);
    for (const Sparkle& s : sparkles_) {
        const Texture& tex = s.round ? dot : star;
        if (!tex) continue;
        const float size = s.size * k;
        const Color& c = p.colors[s.colour];
        DrawOp op;
        op.kind = DrawOp::Kind::Turned;
        op.colour = {byte(c.r), byte(c.g), byte(c.b), byte(c.a * s.fade * at.alpha)};
        op.texture = tex.texture;
        op.serial = tex.serial;
        op.x = cx + s.x * k - size / 2;
        op.y = cy + s.y * k - size / 2;
        op.w = op.h = size;
        op.angle = s.angle;
        ops_.push_back(op);
    }
}

}  // namespace pelita
