/*
 * Supplies icons whose picture is fetched from the application style only when something first
 * draws or measures them. deferredStandardIcon wraps an engine in a QIcon, and the engine sends
 * its drawing and size calls through one accessor that asks the style once and keeps the answer.
 */
#include "gui/app/DeferredIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>

namespace {

class DeferredStandardIcon : public QIconEngine {
public:
    explicit DeferredStandardIcon(QStyle::StandardPixmap which) : which_(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    // The copy takes over only which_, so it asks the style again at its own first use.
    QIconEngine* clone() const override { return new DeferredStandardIcon(which_); }
    QString key() const override { return QStringLiteral("DeferredStandardIcon"); }

private:
    // made_ marks the lookup instead of a null test, so a null icon from the style is not asked
    // for repeatedly.
    const QIcon& icon() {
        if (!made_) {
            icon_ = QApplication::style()->standardIcon(which_);
            made_ = true;
        }
        return icon_;
    }
    QStyle::StandardPixmap which_;
    QIcon icon_;
    bool made_ = false;
};

} // namespace

QIcon deferredStandardIcon(QStyle::StandardPixmap which) {
    return QIcon(new DeferredStandardIcon(which));
}
