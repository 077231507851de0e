// Where the test taps: read from the game's own scene files, with their templates expanded the
// way the game expands them, so that a change of layout moves the taps with it. Positions are
// logical pixels of the 1280x720 board.
import { readFileSync } from "node:fs";
import { join } from "node:path";

export function sceneReader(assets) {
  const read = (file) => JSON.parse(readFileSync(join(assets, "scenes", file), "utf8"));
  const template = (name) => read(join("templates", `${name}.json`));
  const scene = (name) => expand(read(`${name}.json`).objects || [], template);

  /// The position of the object at `path` (names joined by "/") among `objects`, children placed
  /// relative to their parents.
  function place(objects, path, where) {
    let at = [0, 0];
    let level = objects;
    for (const name of path.split("/")) {
      const found = (level || []).find((o) => o.name === name);
      if (!found) throw new Error(`${where}: no object '${path}' (stopped at '${name}')`);
      const p = found.position || [0, 0];
      at = [at[0] + p[0], at[1] + p[1]];
      level = found.children;
    }
    return { x: at[0], y: at[1] };
  }

  return {
    /// An object of a scene, templates expanded.
    at(sceneName, path) {
      return place(scene(sceneName), path, `scenes/${sceneName}.json`);
    },
    /// The object at `path` itself, templates expanded.
    object(sceneName, path) {
      let level = scene(sceneName);
      let found;
      for (const name of path.split("/")) {
        found = (level || []).find((o) => o.name === name);
        if (!found) throw new Error(`scenes/${sceneName}.json: no object '${path}' (stopped at '${name}')`);
        level = found.children;
      }
      return found;
    },
    /// The parameters that a scene gives its first use of a template.
    params(sceneName, templateName) {
      const use = templateUses(read(`${sceneName}.json`).objects, templateName)[0];
      if (!use) throw new Error(`scenes/${sceneName}.json does not use the template '${templateName}'`);
      return { ...(template(templateName).params || {}), ...use.params };
    },
    /// Every use of a template in a scene, in order (e.g. the quiz's questions).
    uses(sceneName, templateName) {
      return templateUses(read(`${sceneName}.json`).objects, templateName);
    },
  };
}

/// The object list with every template use replaced by the template's objects: `${name}` in a
/// string becomes the parameter, and a string that is exactly `${name}` its JSON value.
function expand(objects, template) {
  const out = [];
  for (const o of objects) {
    if (o && o.template) {
      const t = template(o.template);
      const params = { ...(t.params || {}), ...(o.params || {}) };
      out.push(...expand(substitute(t.objects || [], params), template));
    } else {
      out.push(Array.isArray(o.children) ? { ...o, children: expand(o.children, template) } : o);
    }
  }
  return out;
}

function substitute(value, params) {
  if (typeof value === "string") {
    const whole = /^\$\{(\w+)\}$/.exec(value);
    if (whole && whole[1] in params) return params[whole[1]];
    return value.replace(/\$\{(\w+)\}/g, (m, name) => (name in params ? String(params[name]) : m));
  }
  if (Array.isArray(value)) return value.map((v) => substitute(v, params));
  if (value && typeof value === "object") return Object.fromEntries(Object.entries(value).map(([k, v]) => [k, substitute(v, params)]));
  return value;
}

function templateUses(objects, name, out = []) {
  for (const o of objects || []) {
    if (o.template === name) out.push(o);
    if (Array.isArray(o.children)) templateUses(o.children, name, out);
  }
  return out;
}
