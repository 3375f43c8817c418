/*
 * Describes the display system and OpenGL renderer by passing the Qt platform name, the session's
 * environment variables and a probed renderer name to graphicsStackText.
 */
#include "gui/platform/GraphicsProbe.h"

#include "media/FileInfo.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace vd {
namespace {

QString openGlRenderer() {
    QOpenGLContext context;
    QOffscreenSurface surface;
    surface.create();
    if (!context.create() || !surface.isValid() || !context.makeCurrent(&surface))
        return {};
    const auto* text = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    // Copied into a QString while the context is still current, since the driver owns the text.
    const QString renderer = text ? QString::fromUtf8(text) : QString();
    context.doneCurrent();
    return renderer;
}

} // namespace

QString currentGraphicsStack() {
    const QString platform = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                 ? QGuiApplication::platformName()
                                 : QString();
    // The first call decides for the whole process: made before a QGuiApplication exists, it would
    // store an empty renderer.
    static const QString renderer =
        platform == "xcb" || platform.startsWith("wayland") ? openGlRenderer() : QString();
    return graphicsStackText(platform, qEnvironmentVariable("XDG_SESSION_TYPE"),
                             qEnvironmentVariableIsSet("WAYLAND_DISPLAY"),
                             qEnvironmentVariableIsSet("DISPLAY"), renderer);
}

} // namespace vd
