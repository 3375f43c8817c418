// Icons made when first drawn look exactly like the style's own, whatever size is drawn.
#include "gui/widgets/DeferredIcon.h"
#include "support/QtApplicationEnv.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>

namespace {

QImage pictureOf(const QIcon& icon, int size, QIcon::Mode mode, qreal scale) {
    return icon.pixmap(QSize(size, size), scale, mode)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

TEST(DeferredIcon, SameAsTheStylesIconAtEverySizeAndMode) {
    const QStyle::StandardPixmap icons[] = {
        QStyle::SP_DirOpenIcon,           QStyle::SP_FileDialogDetailedView,
        QStyle::SP_MessageBoxInformation, QStyle::SP_DialogSaveButton,
        QStyle::SP_DialogOpenButton,      QStyle::SP_TrashIcon,
        QStyle::SP_DialogResetButton,     QStyle::SP_MediaPlay};
    // The main window's 14 and 26 pixels, each size the style carries, between and beyond.
    const int sizes[] = {14, 26, 16, 32, 8, 20, 64, 128, 200};
    for (QStyle::StandardPixmap which : icons) {
        const QIcon style = QApplication::style()->standardIcon(which);
        for (qreal scale : {1.0, 2.0}) {
            for (int size : sizes) {
                // A fresh icon each time: the first size drawn decides what it reads.
                const QIcon deferred = deferredStandardIcon(which);
                for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
                    EXPECT_EQ(pictureOf(deferred, size, mode, scale),
                              pictureOf(style, size, mode, scale))
                        << "icon " << which << ", size " << size << ", mode " << mode << ", scale "
                        << scale;
                }
                EXPECT_EQ(deferred.actualSize(QSize(size, size)),
                          style.actualSize(QSize(size, size)));
            }
        }
        EXPECT_EQ(deferredStandardIcon(which).availableSizes(), style.availableSizes());
    }
}

TEST(DeferredIcon, LaterSizesPickAsTheStyleDoes) {
    // Drawn small first, then large, then between: each from the size the style would use.
    const QIcon style = QApplication::style()->standardIcon(QStyle::SP_TrashIcon);
    const QIcon deferred = deferredStandardIcon(QStyle::SP_TrashIcon);
    for (int size : {14, 100, 26, 16, 200, 32})
        EXPECT_EQ(pictureOf(deferred, size, QIcon::Normal, 1.0),
                  pictureOf(style, size, QIcon::Normal, 1.0))
            << size;
}
