#pragma once

#include <string>

namespace pelita::web {

/// What the page tells the game of the screen and the device it shows on (web/display.js keeps
/// the other end, through the calls in page_display.cpp):
///   - what the device is, as the plain facts scenes read (`device::setFacts`: "touch",
///     "install", ...), told before the game begins and again whenever they change;
///   - that the browser has no WebGL, before the game begins: SDL then draws through the
///     canvas's 2D context, at the canvas's size in CSS pixels, which the page stretches over
///     the screen (see docs/web.md).
/// What the game asks of the device ("install") goes back to the page's `Module.pelitaAsk`.
void tellDevice(const std::string& facts);
void drawWithoutWebGl();

}  // namespace pelita::web
