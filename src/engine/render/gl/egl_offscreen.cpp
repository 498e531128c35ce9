// EGL_MESA_platform_surfaceless context plus an FBO (a surfaceless context has no
// default framebuffer). eglGetPlatformDisplayEXT is fetched through eglGetProcAddress.
#include "engine/render/gl/egl_offscreen.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

namespace Quillmoor {

// Brings up a windowless GLES 3 context and the framebuffer it draws into. Create walks through
// display, initialisation, API, config, context and make-current, and a failing step returns an
// error text with a null context. Resize then builds the framebuffer, and the finished object owns
// it together with the context. Resize, Finish, RendererName and the destructor issue GL calls, so
// the context must be current on the calling thread.
OffscreenGlContext::Result OffscreenGlContext::Create(int width, int height) {
  Result r;
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) {
    r.error = "EGL: eglGetPlatformDisplayEXT is missing";
    return r;
  }
  EGLDisplay dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (dpy == EGL_NO_DISPLAY) {
    r.error = "EGL: no surfaceless display (Mesa's EGL_MESA_platform_surfaceless)";
    return r;
  }
  EGLint major = 0, minor = 0;
  if (!eglInitialize(dpy, &major, &minor)) {
    r.error = "EGL: eglInitialize failed";
    return r;
  }
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    // From here on the display is initialised, so the failure paths before the wrapper object
    // exists terminate it themselves.
    eglTerminate(dpy);
    r.error = "EGL: OpenGL ES API not available";
    return r;
  }
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT,
                                  EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // eglChooseConfig also succeeds when nothing matches, so the count has to be tested as well.
  if (!eglChooseConfig(dpy, configAttribs, &config, 1, &count) || count == 0) {
    // Surfaceless contexts need no surface type; ask again without it.
    const EGLint anyAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
    if (!eglChooseConfig(dpy, anyAttribs, &config, 1, &count) || count == 0) {
      eglTerminate(dpy);
      r.error = "EGL: no OpenGL ES 3 config";
      return r;
    }
  }
  const EGLint ctxAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, ctxAttribs);
  if (ctx == EGL_NO_CONTEXT) {
    eglTerminate(dpy);
    r.error = "EGL: cannot create an OpenGL ES 3.0 context";
    return r;
  }
  if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
    // Undone in reverse order: the context belongs to the display and goes first.
    eglDestroyContext(dpy, ctx);
    eglTerminate(dpy);
    r.error = "EGL: cannot make the surfaceless context current";
    return r;
  }
  // The constructor is private, so std::make_unique cannot call it. Once the fields are set, the
  // destructor takes over the cleanup, including on the incomplete-framebuffer return below.
  std::unique_ptr<OffscreenGlContext> c(new OffscreenGlContext());
  c->display_ = dpy;
  c->context_ = ctx;
  // Leaves the new framebuffer bound, which is what the status check after it examines.
  c->Resize(width, height);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    r.error = "GL: offscreen framebuffer incomplete";
    return r;
  }
  r.context = std::move(c);
  return r;
}

void OffscreenGlContext::Resize(int width, int height) {
  // fbo_ is 0 on the first call, so there is nothing to delete. Later calls rebuild all three
  // objects: the old picture is lost, and callers should ask framebuffer() again because the name
  // may differ.
  if (fbo_) {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
  }
  width_ = width;
  height_ = height;
  glGenFramebuffers(1, &fbo_);
  glGenRenderbuffers(1, &color_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
}

void OffscreenGlContext::Finish() { glFinish(); }

std::string OffscreenGlContext::RendererName() const {
  // glGetString may return null, and a std::string must not be built from a null pointer.
  const auto* s = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return s ? s : "";
}

OffscreenGlContext::~OffscreenGlContext() {
  auto dpy = static_cast<EGLDisplay>(display_);
  // GL objects are deleted while the context is still current; only then is it released, because
  // EGL puts off destroying a context that is current.
  if (fbo_) {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
  }
  eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(dpy, static_cast<EGLContext>(context_));
  // No eglTerminate: it would unload the driver, and the leak checker could no longer name
  // the driver's own start-up allocations. The display is per process anyway.
}

}  // namespace Quillmoor
