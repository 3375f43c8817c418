/*
 * Builds an icon from eight embedded PNG sizes, used when the theme has none.
 */
#include "gui/platform/ProgramIcon.h"

namespace vd {

QIcon programIcon() {
    QIcon carried;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        carried.addFile(QString(":/icon/%1x%1/velmora-dazivedi.png").arg(size), QSize(size, size));
    return QIcon::fromTheme("velmora-dazivedi", carried);
}

} // namespace vd
