#pragma once

// The browser host (WebAssembly): a WebGL 2 context on the page's canvas, sized to the page at
// the device pixel ratio and followed on resize and rotation; the browser's animation frames
// tick the run loop (monotonic clock) and draw on demand as the window host does. Pointer
// events (mouse, pen, one finger), wheel and keys go through GlfwInput, keys through the same
// GLFW key table after a DOM code lookup (WebKeys.h). Page visibility is the foreground. The
// host mirrors the window's labelled elements as invisible HTML buttons for screen readers and
// Tab, announces what the app asks in a polite live region, tells the page when the app has
// taken its launch screen away (window.calcOnLaunched, so the page's own can go), and offers
// window.calc.state(), the headless host's state dump. It installs the browser's pasteboard,
// address opener and stores (WebServices.h) for the run.

#include "platform/host/Application.h"
#include "platform/host/Host.h"

namespace host {

// Before the program reads its bundle or locale: the bundle is the packaged /resources and the
// locale the browser's first language.
void prepareWebEnvironment();

// Starts the app and hands the thread to the browser; returns only when no WebGL 2 context
// could be made (1). `app` must outlive the page: main's frame is kept.
int runWeb(Application& app, const HostOptions& options);

}  // namespace host
