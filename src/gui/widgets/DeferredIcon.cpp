#include "gui/widgets/DeferredIcon.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>

namespace {

// The style's own pictures of the icons that have three sizes, so that only the size that is
// drawn is read.
const char* commonFileStem(QStyle::StandardPixmap which) {
    switch (which) {
    case QStyle::SP_FileDialogDetailedView:
        return "viewdetailed";
    case QStyle::SP_DialogSaveButton:
        return "standardbutton-save";
    case QStyle::SP_DialogOpenButton:
        return "standardbutton-open";
    case QStyle::SP_TrashIcon:
        return "trash";
    case QStyle::SP_DialogResetButton:
        return "standardbutton-clear";
    default:
        return nullptr;
    }
}

constexpr int kCommonSizes[] = {16, 32, 128};

QString commonFile(const char* stem, int size) {
    return QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png")
        .arg(QLatin1String(stem))
        .arg(size);
}

// Whether the style draws its own pictures: the program's style and no desktop icon theme.
// "hicolor" is the fallback theme that holds programs' own icons, not these; asking it
// reads its whole index, which costs more than all of the main window's icons.
bool styleDrawsOwnPictures() {
    const QString theme = QIcon::themeName();
    return (theme.isEmpty() || theme == QLatin1String("hicolor")) &&
           QApplication::style()->name().compare("fusion", Qt::CaseInsensitive) == 0;
}

bool carriesCommonFiles(const char* stem) {
    if (!stem)
        return false;
    for (int size : kCommonSizes)
        if (!QFile::exists(commonFile(stem, size)))
            return false;
    return true;
}

// The size an icon of 16, 32 and 128 pixels draws at `wanted`: the smallest that is not
// smaller, else the largest.
int commonSizeFor(const QSize& wanted) {
    const qint64 area = qint64(wanted.width()) * wanted.height();
    for (int size : kCommonSizes)
        if (qint64(size) * size >= area)
            return size;
    return kCommonSizes[std::size(kCommonSizes) - 1];
}

class DeferredStandardIcon : public QIconEngine {
public:
    explicit DeferredStandardIcon(QStyle::StandardPixmap which) : which_(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        iconFor(rect.size(), ratio).paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    // Sizes here are in device pixels already: the icon around this engine sets the ratio.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return iconFor(size, 1.0).pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override {
        return iconFor(size, 1.0).pixmap(size, 1.0, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return iconFor(size, 1.0).actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return fullIcon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new DeferredStandardIcon(which_); }
    QString key() const override { return QStringLiteral("DeferredStandardIcon"); }

private:
    const QIcon& fullIcon() {
        if (!made_) {
            if (ownPictures()) {
                // The style's own picture without asking the theme first.
                const bool aware = QGuiApplication::desktopSettingsAware();
                QGuiApplication::setDesktopSettingsAware(false);
                icon_ = QApplication::style()->standardIcon(which_);
                QGuiApplication::setDesktopSettingsAware(aware);
            } else {
                icon_ = QApplication::style()->standardIcon(which_);
            }
            made_ = true;
        }
        return icon_;
    }

    bool ownPictures() {
        if (!checked_) {
            own_ = styleDrawsOwnPictures();
            stem_ = own_ && carriesCommonFiles(commonFileStem(which_)) ? commonFileStem(which_)
                                                                       : nullptr;
            checked_ = true;
        }
        return own_;
    }

    // The style's icon, or one that holds only the sizes asked for so far: the style's
    // would read every size at once, and it picks among them as this one does.
    const QIcon& iconFor(const QSize& size, qreal ratio) {
        if (made_)
            return icon_;
        if (!ownPictures() || !stem_)
            return fullIcon();
        for (const QSize& wanted : {size, size * ratio}) {
            const int pick = commonSizeFor(wanted);
            if (!added_.contains(pick)) {
                partial_.addFile(commonFile(stem_, pick), QSize(pick, pick));
                added_.append(pick);
            }
        }
        return partial_;
    }

    QStyle::StandardPixmap which_;
    QIcon icon_;
    bool made_ = false;
    bool checked_ = false;
    bool own_ = false;
    const char* stem_ = nullptr;
    QIcon partial_;
    QList<int> added_;
};

} // namespace

QIcon deferredStandardIcon(QStyle::StandardPixmap which) {
    return QIcon(new DeferredStandardIcon(which));
}
