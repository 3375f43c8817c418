/*
 * Builds the session around its store and works out the output picture of a source, either into
 * the session's own fields or as a separate QSize.
 */
#include "session/Session.h"

#include "media/DvdTitle.h"
#include "platform/Store.h"

#include <utility>

namespace vd {

Session::Session() : Session(checkStore()) {}

Session::Session(StoreCheck check)
    : storeCheck_(std::move(check)), store_(std::make_unique<Store>()) {}

Session::~Session() = default;

void fitOutputToSource(Session& s) {
    s.VidL = s.VidInfo.dsMediaVideoWidth;
    s.VidH = s.VidInfo.dsMediaVideoHeight;
    if (s.Vidsize == 0)
        s.Vidsize = 1;
    // A text of one character or none counts as not reported, so a width of "0" becomes the
    // device's.
    if (s.VidL.size() < 2)
        s.VidL = QString::number(s.maxWidth);
    if (s.VidH.size() < 2)
        s.VidH = QString::number(s.maxHeight);
    if (s.FourCC.size() < 2)
        s.FourCC = "none";
    const OutputSize size = outputSize(s.VidL, s.VidH, s.maxWidth, s.maxHeight);
    s.VidL = QString::number(size.VidL);
    s.VidH = QString::number(size.VidH);
}

QSize outputOfSource(const EnumVid& v, int maxWidth, int maxHeight) {
    const QString w =
        v.dsMediaVideoWidth.size() < 2 ? QString::number(maxWidth) : v.dsMediaVideoWidth;
    const QString h =
        v.dsMediaVideoHeight.size() < 2 ? QString::number(maxHeight) : v.dsMediaVideoHeight;
    // The error that fitOutputToSource passes on becomes an invalid QSize here, which addTasks
    // reads as "take the current picture".
    try {
        const OutputSize size = outputSize(w, h, maxWidth, maxHeight);
        return {size.VidL, size.VidH};
    } catch (const MediaError&) {
        return {};
    }
}

} // namespace vd
