// Draws the program's pictures at build time: window backgrounds, the handheld player
// "Vorlin" with its screen, and the device and orientation buttons.
//
//   vd-artwork OUTPUT_FOLDER [FONT_FOLDER]
//   vd-artwork --icon OUTPUT_FOLDER   (the program's icon: SIZExSIZE/velmora-dazivedi.png)
//
// FONT_FOLDER holds Vera.ttf (and VeraBd.ttf); without it the platform's default font is
// used. Runs on the offscreen platform, so the build needs no display.

#include "picture/Artwork.h"

#include <cmath>
#include <functional>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>
#include <QTransform>

namespace {

// Palette: deep navy to teal, with soft cyan highlights.
const QColor kNavyDeep(6, 16, 34);
const QColor kNavy(12, 33, 62);
const QColor kBlue(20, 62, 104);
const QColor kTeal(18, 118, 132);
const QColor kTealLight(64, 196, 204);
const QColor kGlow(150, 236, 232);
const QColor kInk(226, 240, 246);

// Both names are filled in main() before the first picture is drawn in the folder mode; font()
// reads them for each text.
QString g_family;     // regular face
QString g_boldFamily; // bold face (same family when only one was loaded)

// The colour comes in by value, so the shared palette constants keep their own alpha.
QColor withAlpha(QColor c, int a) {
    c.setAlpha(a);
    return c;
}

// Sizes are in pixels, not points, so lettering does not change with the platform's resolution.
// The size is rounded and kept at 1 or more, since Qt refuses a pixel size of 0: 24.2 becomes 24,
// and 0.3 becomes 1.
QFont font(qreal pixelSize, bool bold = false) {
    QFont f(bold ? g_boldFamily : g_family);
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Separable box blur (three passes approximate a gaussian); works on premultiplied ARGB.
QImage blurred(QImage img, int radius) {
    // Averaging needs premultiplied colour: otherwise the colour of fully transparent pixels would
    // leak into the edges. The conversion also guarantees 32 bits a pixel, which the pointer cast
    // in px relies on.
    img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = img.width(), h = img.height();
    QList<quint32> line;
    // One lambda serves both directions: n is the length of a line along the blur and m the number
    // of lines. A 40x20 image gives n = 40, m = 20 for the horizontal pass and n = 20, m = 40 for
    // the vertical one.
    auto pass = [&](bool horizontal) {
        const int n = horizontal ? w : h, m = horizontal ? h : w;
        line.resize(n);
        for (int j = 0; j < m; ++j) {
            auto px = [&](int i) -> quint32& {
                const int x = horizontal ? i : j, y = horizontal ? j : i;
                return reinterpret_cast<quint32*>(img.scanLine(y))[x];
            };
            // The line is copied first because the results are written back in place, while the
            // window still has to subtract old values to the left of the pixel just written.
            for (int i = 0; i < n; ++i)
                line[i] = px(i);
            // One running sum for each byte of the pixel. The order of the channels does not
            // matter, as each is averaged in the same way and put back where it came from.
            int sum[4] = {0, 0, 0, 0};
            auto add = [&](quint32 v, int s) {
                for (int c = 0; c < 4; ++c)
                    sum[c] += s * int((v >> (8 * c)) & 0xff);
            };
            // Fills the window around pixel 0. Positions outside the line repeat its edge pixel:
            // with radius 2 the first window holds pixels 0, 0, 0, 1 and 2, so the divisor stays
            // the same up to the borders.
            for (int i = -radius; i <= radius; ++i)
                add(line[qBound(0, i, n - 1)], 1);
            const int span = 2 * radius + 1;
            // The window slides instead of being summed anew, so the cost for a pixel does not
            // depend on the radius. With radius 2, leaving i = 3 subtracts pixel 1 and adds pixel
            // 6, or the last pixel if the line is shorter.
            for (int i = 0; i < n; ++i) {
                quint32 v = 0;
                // The division rounds down in each channel. As no colour sum exceeds the alpha
                // sum, no colour byte ends up above alpha, and the pixel stays valid premultiplied
                // data.
                for (int c = 0; c < 4; ++c)
                    v |= quint32(sum[c] / span) << (8 * c);
                px(i) = v;
                add(line[qBound(0, i - radius, n - 1)], -1);
                add(line[qBound(0, i + radius + 1, n - 1)], 1);
            }
        }
    };
    // Each round widens the blur by one radius, so colour can travel up to three radii from its
    // source; dropShadow() leaves exactly that margin.
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
    return img;
}

// A soft shadow under a shape.
void dropShadow(QPainter& p, const QPainterPath& shape, QPointF offset, int radius, int alpha) {
    // Room for the three blur passes on each side, 18 units for a radius of 6; a tighter layer
    // would cut the soft edge off in a straight line.
    const QRectF r =
        shape.boundingRect().adjusted(-3 * radius, -3 * radius, 3 * radius, 3 * radius);
    QImage layer(r.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        // The block ends the layer's painter, so the drawing is finished before the image goes to
        // blurred().
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        // Moves the shape from the caller's coordinates into the layer, whose own origin is the
        // upper left corner of r.
        lp.translate(-r.topLeft());
        lp.fillPath(shape, QColor(0, 0, 0, alpha));
    }
    // The offset is applied here and not in the layer, so it takes nothing from the blur margin.
    // Callers must draw the shape itself afterwards, as the shadow also darkens the area beneath
    // it.
    p.drawImage(r.topLeft() + offset, blurred(layer, radius));
}

// The shared backdrop: a diagonal navy-to-teal gradient, soft glows, light streaks and
// a gentle vignette.
void backdrop(QPainter& p, const QRectF& r, qreal glowX = 0.78, qreal glowY = 0.18) {
    // glowX and glowY are fractions of r, not pixels: the defaults put the main glow of an 800x600
    // picture at (624, 108). The base gradient covers r completely, which matters because callers
    // pass images whose pixels have not been set yet.
    QLinearGradient base(r.topLeft(), r.bottomRight());
    base.setColorAt(0.0, kNavy);
    base.setColorAt(0.55, QColor(10, 44, 74));
    base.setColorAt(1.0, QColor(12, 78, 92));
    p.fillRect(r, base);

    // The outer stop keeps the colour and drops its alpha to 0, so the fade does not turn grey.
    // Beyond the radius that last stop goes on, which is why filling the whole of r leaves no
    // visible border.
    auto glow = [&](QPointF c, qreal radius, QColor col, int a) {
        QRadialGradient g(c, radius);
        g.setColorAt(0, withAlpha(col, a));
        g.setColorAt(1, withAlpha(col, 0));
        p.fillRect(r, g);
    };
    // Glow sizes follow the diagonal, so the light keeps its proportions in pictures of other
    // sizes: 800x600 gives d = 1000 and a main glow of radius 550.
    const qreal d = std::hypot(r.width(), r.height());
    glow(QPointF(r.left() + glowX * r.width(), r.top() + glowY * r.height()), 0.55 * d, kTeal, 90);
    glow(QPointF(r.left() + 0.12 * r.width(), r.bottom()), 0.45 * d, kBlue, 110);
    glow(QPointF(r.left() + 0.35 * r.width(), r.top() + 0.05 * r.height()), 0.30 * d, kTealLight,
         26);

    // Long flowing curves, barely visible, give depth without drawing the eye.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // From the first curve to the seventh the start moves down from 0.52 to 0.79 of the height,
    // the alpha falls from 16 to 4 and the pen grows from 1.0 to 2.8. An eighth and ninth curve
    // would bring the alpha down to 2 and 0, and a tenth below the valid range.
    for (int i = 0; i < 7; ++i) {
        QPainterPath wave;
        const qreal y0 = r.top() + r.height() * (0.52 + 0.045 * i);
        // Both ends lie 20 units outside r, so the line ends do not show when r is the full
        // picture.
        wave.moveTo(r.left() - 20, y0);
        wave.cubicTo(r.left() + r.width() * 0.30, y0 - r.height() * (0.30 - 0.02 * i),
                     r.left() + r.width() * 0.62, y0 + r.height() * (0.22 + 0.01 * i),
                     r.right() + 20, y0 - r.height() * (0.16 + 0.03 * i));
        p.setPen(QPen(withAlpha(kGlow, 14 - i * 2 + 2), 1.0 + 0.3 * i));
        p.drawPath(wave);
    }
    p.restore();

    // Clear up to 0.55 of the radius, then darker outwards. A corner is half a diagonal from the
    // centre, about 0.81 of the radius, so it gets an alpha of about 51 and not the full 90.
    QRadialGradient vignette(r.center(), 0.62 * d);
    vignette.setColorAt(0.55, QColor(0, 0, 0, 0));
    vignette.setColorAt(1.0, QColor(0, 0, 0, 90));
    p.fillRect(r, vignette);
}

// A frosted glass panel: translucent tint, a gloss on its upper part, a fine rim.
void glassPanel(QPainter& p, const QRectF& r, QColor tint, qreal radius) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(r, radius, radius);
    // The shadow has to come first: the panel is translucent and is painted over it, so part of
    // the shadow still shows through the glass.
    dropShadow(p, shape, QPointF(0, 4), 6, 110);

    // Alpha rises from 150 at the top to 190 at the bottom, so the backdrop remains visible and
    // the lower part looks denser.
    QLinearGradient body(r.topLeft(), r.bottomLeft());
    body.setColorAt(0, withAlpha(tint.lighter(125), 150));
    body.setColorAt(1, withAlpha(tint.darker(170), 190));
    p.fillPath(shape, body);

    // The gloss ends in a slanted curve. On a panel 100 high it reaches down to 34 on the right
    // and 44 on the left, with the control point at 52 pulling the middle downwards.
    QPainterPath gloss;
    const QRectF top(r.left(), r.top(), r.width(), r.height() * 0.46);
    gloss.moveTo(top.topLeft());
    gloss.lineTo(top.topRight());
    gloss.lineTo(top.right(), top.bottom() - r.height() * 0.12);
    gloss.quadTo(top.center().x(), top.bottom() + r.height() * 0.06, top.left(),
                 top.bottom() - r.height() * 0.02);
    gloss.closeSubpath();
    QLinearGradient g(top.topLeft(), top.bottomLeft());
    g.setColorAt(0, QColor(255, 255, 255, 36));
    g.setColorAt(1, QColor(255, 255, 255, 4));
    // The gloss has square upper corners, so it is clipped to the rounded panel; the clip is
    // lifted again before the rim, whose smooth outer edge it would otherwise cut.
    p.setClipPath(shape);
    p.fillPath(gloss, g);
    p.setClipping(false);

    // The half-unit inset puts a line of width 1 on the middle of a pixel row, so it stays sharp.
    // A dark line one unit further in follows the light one and makes the edge look raised.
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.setPen(QPen(QColor(0, 0, 0, 70), 1));
    p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1, radius - 1);
    p.restore();
}

// ---------------------------------------------------------------------------------------
// The handheld player "Vorlin": a 160x128 screen with a round pad. Upright on the orientation
// buttons; lying on its side, pad beside the screen, in the picture window.

struct PlayerGeometry {
    // These values share one scale, which drawPlayer() works out again from screen.width() / 160.
    // A part may be moved after playerAround(), but a screen resized by itself would change the
    // scale of the details and leave the body behind.
    QRectF body;
    QRectF screen;
    QPointF pad;
    qreal padRadius;
};

// Lays the upright player out from its screen alone, where s is the size of one screen pixel. A
// screen of (0, 0, 160, 128) gives s = 1, a body from (-45, -28) to (205, 338), and a pad of
// radius 54 centred at (80, 232). The screen should keep its 160:128 shape, as the height is not
// scaled separately.
PlayerGeometry playerAround(const QRectF& screen) {
    const qreal s = screen.width() / 160.0;
    PlayerGeometry g;
    g.screen = screen;
    g.body = QRectF(screen.center().x() - 125 * s, screen.top() - 28 * s, 250 * s, 366 * s);
    g.pad = QPointF(screen.center().x(), screen.bottom() + 104 * s);
    g.padRadius = 54 * s;
    return g;
}

// The shell: brushed graphite-blue lit from the upper left, a rim light, and a gloss that
// reaches `sheenDepth` down the left side.
void drawShell(QPainter& p, const QRectF& r, qreal radius, qreal s, qreal sheenDepth,
               bool brighter) {
    // r is the outline and s the scale for line widths and insets; radius and sheenDepth arrive
    // already scaled.
    QPainterPath body;
    body.addRoundedRect(r, radius, radius);
    QLinearGradient shell(r.topLeft(), r.bottomRight());
    shell.setColorAt(0, brighter ? QColor(70, 104, 138) : QColor(46, 70, 98));
    shell.setColorAt(0.5, brighter ? QColor(40, 64, 92) : QColor(26, 42, 64));
    shell.setColorAt(1, brighter ? QColor(24, 40, 60) : QColor(14, 24, 40));
    p.fillPath(body, shell);

    QLinearGradient rim(r.topLeft(), r.bottomLeft());
    rim.setColorAt(0, withAlpha(kGlow, brighter ? 230 : 170));
    rim.setColorAt(0.5, withAlpha(kTealLight, 60));
    rim.setColorAt(1, withAlpha(kTeal, 120));
    // The rim is kept at least 1 unit wide: on an orientation button s is 0.125, and 1.6 * s would
    // be a mere 0.2.
    p.setPen(QPen(QBrush(rim), qMax(1.0, 1.6 * s)));
    p.setBrush(Qt::NoBrush);
    // Inset by half of the pen's nominal width, with the radius reduced to match, so the rim stays
    // within the shell's outline at full scale.
    p.drawRoundedRect(r.adjusted(0.8 * s, 0.8 * s, -0.8 * s, -0.8 * s), radius - s, radius - s);

    // The clip is needed because the sheen starts in the square corners of r; save and restore
    // keep it away from whatever the caller draws next.
    p.save();
    p.setClipPath(body);
    QPainterPath sheen;
    sheen.moveTo(r.topLeft());
    sheen.lineTo(r.right(), r.top());
    // The lower edge runs from a third of the depth on the right to the full depth on the left.
    // For a depth of 210 that is 70 and 210, with the control point at 150, and the gradient below
    // is fully transparent at 200, so the edge itself does not show.
    sheen.lineTo(r.right(), r.top() + sheenDepth / 3);
    sheen.quadTo(r.center().x(), r.top() + sheenDepth * 5 / 7, r.left(), r.top() + sheenDepth);
    sheen.closeSubpath();
    QLinearGradient sg(r.topLeft(), QPointF(r.left(), r.top() + sheenDepth * 20 / 21));
    sg.setColorAt(0, QColor(255, 255, 255, brighter ? 48 : 34));
    sg.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillPath(sheen, sg);
    p.restore();
}

// The screen in its dark bezel; returns the bezel.
QRectF drawScreen(QPainter& p, const QRectF& screen, qreal s, bool withScreen) {
    // The bezel is 10 screen pixels wide on each side. It is returned because the lettering, and
    // in the landscape view the keys, pad and buttons as well, are placed from its edges.
    const QRectF bezel = screen.adjusted(-10 * s, -10 * s, 10 * s, 10 * s);
    QLinearGradient bz(bezel.topLeft(), bezel.bottomLeft());
    bz.setColorAt(0, QColor(4, 8, 14));
    bz.setColorAt(1, QColor(12, 20, 30));
    p.setPen(QPen(QColor(255, 255, 255, 40), qMax(0.8, 1.0 * s)));
    p.setBrush(bz);
    p.drawRoundedRect(bezel, 8 * s, 8 * s);

    if (withScreen) {
        QLinearGradient scr(screen.topLeft(), screen.bottomRight());
        scr.setColorAt(0, QColor(18, 52, 84));
        scr.setColorAt(1, QColor(8, 24, 44));
        p.fillRect(screen, scr);
        // A slanted band of light, wider at the top than at the bottom (0.62 against 0.30 of the
        // width), which makes the flat gradient read as glass.
        QPainterPath glare;
        glare.moveTo(screen.topLeft());
        glare.lineTo(screen.left() + screen.width() * 0.62, screen.top());
        glare.lineTo(screen.left() + screen.width() * 0.30, screen.bottom());
        glare.lineTo(screen.bottomLeft());
        glare.closeSubpath();
        p.fillPath(glare, QColor(255, 255, 255, 18));
    } else {
        p.fillRect(screen, QColor(8, 22, 40));
    }
    return bezel;
}

// r is the box the word is centred in; s scales both the letters and the gaps between them, so the
// word keeps its proportions.
void drawWordMark(QPainter& p, const QRectF& r, qreal s) {
    QFont f = font(11 * s, true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 2.2 * s);
    p.setFont(f);
    p.setPen(withAlpha(kInk, 150));
    p.drawText(r, Qt::AlignCenter, "VORLIN");
}

// Round control pad: outer ring, four marks, centre button.
void drawPad(QPainter& p, QPointF c, qreal R, qreal s, bool brighter) {
    // The gradient's centre sits up and to the left of the pad, matching the light on the shell.
    // At 1.4 R the gradient still covers most of the ring before its last colour takes over.
    QRadialGradient ring(c + QPointF(-R * 0.3, -R * 0.4), R * 1.4);
    ring.setColorAt(0, QColor(64, 92, 124));
    ring.setColorAt(1, QColor(18, 30, 46));
    p.setPen(QPen(withAlpha(kTealLight, 110), qMax(0.8, 1.2 * s)));
    p.setBrush(ring);
    p.drawEllipse(c, R, R);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(kInk, 170));
    // Draws one mark: a triangle pointing right around the origin, which is turned and then moved
    // to its place. QTransform applies the last call first, so the rotation must be written after
    // the translation. With y growing downwards, 90 turns the tip (k, 0) to (0, k), which points
    // down.
    auto tri = [&](QPointF at, qreal angle) {
        QPainterPath t;
        const qreal k = 5.5 * s;
        t.moveTo(k, 0);
        t.lineTo(-k * 0.7, -k * 0.8);
        t.lineTo(-k * 0.7, k * 0.8);
        t.closeSubpath();
        QTransform tr;
        tr.translate(at.x(), at.y());
        tr.rotate(angle);
        p.drawPath(tr.map(t));
    };
    // The marks sit between button and rim. With R = 54 and s = 1 they are centred 38.9 from the
    // middle and reach from about 35 to 44.4, clear of the button's radius of 19.4.
    const qreal m = R * 0.72;
    tri(c + QPointF(m, 0), 0);
    tri(c + QPointF(-m, 0), 180);
    tri(c + QPointF(0, m), 90);
    tri(c + QPointF(0, -m), -90);
    // Drawn after the marks, with pen and brush set anew, as the marks were painted without an
    // outline.
    QRadialGradient btn(c + QPointF(-R * 0.12, -R * 0.15), R * 0.5);
    btn.setColorAt(0, brighter ? QColor(120, 220, 224) : QColor(84, 172, 184));
    btn.setColorAt(1, QColor(16, 84, 98));
    p.setBrush(btn);
    p.setPen(QPen(QColor(255, 255, 255, 70), qMax(0.6, 1.0 * s)));
    p.drawEllipse(c, R * 0.36, R * 0.36);
}

// Two small keys with a speaker grille between them, centred on x at height y.
void drawKeys(QPainter& p, qreal x, qreal y, qreal s) {
    // The layout is symmetrical about x: the left key covers x - 70s to x - 36s and the right one
    // x + 36s to x + 70s. Since y is the upper edge of the keys, the grille sits 5s lower, at half
    // their height.
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.setBrush(QColor(30, 48, 70));
    p.drawRoundedRect(QRectF(x - 70 * s, y, 34 * s, 10 * s), 5 * s, 5 * s);
    p.drawRoundedRect(QRectF(x + 36 * s, y, 34 * s, 10 * s), 5 * s, 5 * s);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 120));
    // Five holes 6s apart, from x - 12s to x + 12s, so the third is exactly at x.
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPointF(x - 12 * s + 6 * s * i, y + 5 * s), 1.4 * s, 1.4 * s);
}

// Paints the upright player from back to front: shadow, shell, screen, then lettering, pad and
// keys on top. The scale comes from the screen's width, so a screen 20 units wide gives s = 0.125,
// and the details tied to a minimum scale are dropped.
void drawPlayer(QPainter& p, const PlayerGeometry& g, bool withScreen, bool brighter = false) {
    const qreal s = g.screen.width() / 160.0;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // A small player gets no shadow; its blur would be a pixel or two wide and would merely smear
    // the tile behind it.
    if (s > 0.5) {
        QPainterPath body;
        body.addRoundedRect(g.body, 30 * s, 30 * s);
        dropShadow(p, body, QPointF(0, 10 * s), qMax(2, qRound(10 * s)), 150);
    }
    drawShell(p, g.body, 30 * s, s, 210 * s, brighter);
    const QRectF bezel = drawScreen(p, g.screen, s, withScreen);
    // At s = 0.125 the letters would be 1.4 pixels high, so they are left out, as are the keys
    // further down.
    if (s >= 0.6)
        drawWordMark(p, QRectF(g.body.left(), bezel.bottom() + 8 * s, g.body.width(), 16 * s), s);
    drawPad(p, g.pad, g.padRadius, s, brighter);
    if (s >= 0.6)
        drawKeys(p, g.pad.x(), g.body.bottom() - 42 * s, s);
    p.restore();
}

// The player on its side at full size: pad on the left, two action buttons and a speaker on
// the right, the screen at `screen` in between.
void drawPlayerLandscape(QPainter& p, const QRectF& body, const QRectF& screen) {
    // Uses the same part painters as drawPlayer(), but with a fixed scale of 1. Sizes here are
    // therefore plain units of the painter, and a change of the body or screen rectangle moves
    // parts without resizing the pad, keys or buttons.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    const qreal radius = 44;
    shape.addRoundedRect(body, radius, radius);
    dropShadow(p, shape, QPointF(0, 5), 6, 150);
    // The body is lower than that of the upright player, so the sheen follows its height: a body
    // 200 high gets a sheen 124 deep.
    drawShell(p, body, radius, 1, body.height() * 0.62, false);
    const QRectF bezel = drawScreen(p, screen, 1, true);
    drawWordMark(p, QRectF(bezel.left(), bezel.bottom() + 7, bezel.width(), 16), 1);
    drawKeys(p, bezel.center().x(), bezel.bottom() + 34, 1);

    // The middle of the gap between the shell's left edge and the bezel. The pad has a radius of
    // 56 and is set 4 to the left of that middle, so the gap must be at least 120 wide or the pad
    // runs over the edge of the shell.
    const qreal left = body.left() + (bezel.left() - body.left()) / 2;
    drawPad(p, QPointF(left - 4, bezel.center().y() + 14), 56, 1, false);

    // Action buttons on a slant, as under a right thumb.
    const qreal right = bezel.right() + (body.right() - bezel.right()) / 2;
    // The second button lies 34 to the right of the first and 26 higher. Their centres are about
    // 43 apart, well over the 26 that two radii of 13 need, so they do not touch.
    const QPointF keys[] = {{right - 18, bezel.top() + 80}, {right + 16, bezel.top() + 54}};
    for (const QPointF& c : keys) {
        QRadialGradient b(c + QPointF(-4, -5), 18);
        b.setColorAt(0, QColor(84, 172, 184));
        b.setColorAt(1, QColor(16, 70, 86));
        p.setPen(QPen(withAlpha(kTealLight, 110), 1.2));
        p.setBrush(b);
        p.drawEllipse(c, 13, 13);
    }

    // Speaker grille in the lower right.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 120));
    // The middle row is moved left by 3.5, half the column pitch of 7, which staggers the holes;
    // row % 2 is 1 for that row alone.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 5; ++col)
            p.drawEllipse(
                QPointF(right - 10 + 7 * col - 3.5 * (row % 2), bezel.bottom() + 12 + 8 * row), 1.6,
                1.6);

    // Power light near the upper right corner.
    const QPointF led(body.right() - 40, body.top() + 22);
    // The wide, fading halo goes first and the small bright core on top of it, or the halo would
    // veil the light.
    QRadialGradient glow(led, 8);
    glow.setColorAt(0, withAlpha(kGlow, 200));
    glow.setColorAt(1, withAlpha(kGlow, 0));
    p.setBrush(glow);
    p.drawEllipse(led, 8, 8);
    p.setBrush(kGlow);
    p.drawEllipse(led, 1.8, 1.8);
    p.restore();
}

// ---------------------------------------------------------------------------------------
// Buttons: a rounded tile holding a small drawing; the hover twin is lit brighter.

void buttonTile(QPainter& p, const QRectF& r, bool hover) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // This fill also gives each pixel a value. The button images are created without initial
    // contents, so no part of r may be left unpainted.
    p.fillRect(r, kNavy); // the corners outside the tile blend into the window
    // Leaves 2 pixels on each side, so the wider hover outline fits in: a 64x64 picture holds a
    // tile of 60x60.
    const QRectF t = r.adjusted(2, 2, -2, -2);
    QLinearGradient g(t.topLeft(), t.bottomLeft());
    g.setColorAt(0, hover ? QColor(34, 106, 132) : QColor(22, 54, 86));
    g.setColorAt(1, hover ? QColor(14, 64, 88) : QColor(10, 28, 50));
    p.setPen(QPen(hover ? withAlpha(kGlow, 220) : withAlpha(kTealLight, 90), hover ? 1.6 : 1.0));
    p.setBrush(g);
    p.drawRoundedRect(t, 10, 10);
    // The halo covers the tile with a radius of 36 on a 60-pixel tile. The corners are about 42
    // from the centre and so receive none of it.
    if (hover) {
        QRadialGradient halo(t.center(), t.width() * 0.6);
        halo.setColorAt(0, withAlpha(kGlow, 60));
        halo.setColorAt(1, withAlpha(kGlow, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawRoundedRect(t, 10, 10);
    }
    // The gloss stops at the middle of the tile, where its edge stays visible as on a curved glass
    // button. It is drawn last, so it lies over the halo too.
    QPainterPath gloss;
    gloss.addRoundedRect(t.adjusted(1, 1, -1, -t.height() * 0.5), 9, 9);
    p.fillPath(gloss, QColor(255, 255, 255, hover ? 30 : 18));
    p.restore();
}

// Stroke and fill used by the small icon drawings.
QPen iconPen(bool hover, qreal w = 1.6) {
    return QPen(hover ? kGlow : kTealLight.lighter(115), w);
}
QBrush iconFill(bool hover) {
    return hover ? QColor(34, 74, 106) : QColor(20, 44, 70);
}
QColor iconScreen(bool hover) {
    return hover ? QColor(70, 170, 196) : QColor(36, 110, 138);
}

// The upright player as a 64x64 button; angle 90 turns it right, -90 left.
QImage orientationButton(qreal angle, bool hover) {
    // Draws the player around the origin, which is moved to the middle of the tile, so one drawing
    // serves the three angles.
    QImage img(64, 64, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    buttonTile(p, img.rect(), hover);
    // The move must come before the rotation: this way the player turns about the tile's centre
    // and not about the corner of the picture.
    p.translate(32, 32);
    p.rotate(angle);
    // One eighth of full size: the 160x128 screen becomes 20x16 pixels and the body about 31x46,
    // which fits in the tile in each direction.
    const qreal s = 0.125;
    PlayerGeometry g = playerAround(QRectF(-80 * s, -92 * s, 160 * s, 128 * s));
    // The layout centres on the screen, while the rotation needs the body centred, so the body is
    // moved to the origin. The screen and the pad are then placed by hand: the screen's centre
    // ends at y = -12.5 and the pad's at 11.5.
    g.body.translate(0, -(g.body.center().y()));
    g.screen.translate(0, -(g.screen.center().y()) - 12.5);
    g.pad = QPointF(0, 11.5);
    drawPlayer(p, g, true, hover);
    // The arrow is laid out in picture coordinates and must not turn with the player.
    p.resetTransform();
    if (angle != 0) {
        // A short arrow tells which way the picture turns.
        const bool right = angle > 0;
        p.setPen(QPen(hover ? kGlow : withAlpha(kInk, 200), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        const QRectF arc(5, 5, 54, 54);
        // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. The
        // right arrow runs clockwise from 60 to 20 degrees, the left one is its mirror image from
        // 120 to 160.
        const int start = right ? 60 * 16 : 120 * 16, span = right ? -40 * 16 : 40 * 16;
        p.drawArc(arc, start, span);
        // The tip is the point where the arc ends. For the right arrow that is 20 degrees on a
        // radius of 27 around (32, 32), about (57.4, 22.8); the sine is subtracted because y grows
        // downwards.
        const qreal endDeg = (start + span) / 16.0 * M_PI / 180.0;
        const QPointF tip(32 + 27 * std::cos(endDeg), 32 - 27 * std::sin(endDeg));
        // Mirrors the arrow head for the left turn by changing the sign of its x offsets.
        const qreal dir = right ? 1 : -1;
        QPainterPath head;
        head.moveTo(tip + QPointF(dir * 3.5, 1.5));
        head.lineTo(tip + QPointF(-dir * 1.5, -3.5));
        head.lineTo(tip + QPointF(-dir * 1.0, 3.5));
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(hover ? kGlow : withAlpha(kInk, 200));
        p.drawPath(head);
    }
    return img;
}

// Each value has its own case in drawIcon(). The switch has no default, so a value without a case
// would produce an empty tile.
enum class Icon {
    Pda,
    PdaVga,
    Phone,
    WheelPlayer,
    MediaPlayer,
    Monitor,
    HomeCinema,
    HdTv,
    Tv,
    Projector
};

struct IconSpec {
    // Also the file name: main() saves name.bmp and name_over.bmp, so two entries must not share a
    // name.
    QString name;
    Icon kind;
    // Read for two kinds: MediaPlayer grows with it, and Pda gets a stylus above 0.5. The others
    // ignore it.
    qreal variant = 0; // screen size or shape variation, 0..1
};

// Coordinates are pixels of the 64x64 tile and do not scale. The helpers set their own pen and
// brush, so they can be called in any order; a case that draws directly must first set both,
// because the last helper's settings are still active.
void drawIcon(QPainter& p, const IconSpec& spec, bool hover) {
    p.setRenderHint(QPainter::Antialiasing);
    const QPen pen = iconPen(hover);
    const qreal v = spec.variant;
    auto body = [&](QRectF r, qreal radius) {
        p.setPen(pen);
        p.setBrush(iconFill(hover));
        p.drawRoundedRect(r, radius, radius);
    };
    // Ends with the glare's brush and no pen in force, so a line drawn after it needs its pen set
    // again.
    auto screen = [&](QRectF r) {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, iconScreen(hover).lighter(130));
        g.setColorAt(1, iconScreen(hover).darker(150));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRect(r);
        p.setBrush(QColor(255, 255, 255, 40));
        QPolygonF glare;
        glare << r.topLeft() << QPointF(r.left() + r.width() * 0.55, r.top())
              << QPointF(r.left() + r.width() * 0.25, r.bottom()) << r.bottomLeft();
        p.drawPolygon(glare);
    };
    auto dot = [&](QPointF c, qreal r) {
        p.setPen(pen);
        p.setBrush(iconFill(hover).color().lighter(140));
        p.drawEllipse(c, r, r);
    };
    auto label = [&](QRectF r, const QString& text) {
        p.setPen(hover ? kGlow : withAlpha(kInk, 210));
        p.setFont(font(9, true));
        p.drawText(r, Qt::AlignCenter, text);
    };
    switch (spec.kind) {
    case Icon::Pda:
        body(QRectF(20, 12, 24, 40), 5);
        screen(QRectF(23, 16, 18, 18));
        dot(QPointF(32, 43), 4);
        if (v > 0.5) { // with a stylus
            p.setPen(QPen(pen.color(), 1.4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(48, 14), QPointF(48, 48));
        }
        break;
    case Icon::PdaVga:
        body(QRectF(17, 10, 30, 44), 5);
        screen(QRectF(20, 14, 24, 26));
        label(QRectF(17, 40, 30, 13), "VGA");
        break;
    case Icon::Phone:
        body(QRectF(22, 9, 20, 46), 6);
        screen(QRectF(25, 14, 14, 16));
        p.setPen(Qt::NoPen);
        p.setBrush(pen.color());
        // Three by three keys, 5 pixels apart: x is 27, 32 and 37, y is 36, 41 and 46.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                p.drawEllipse(QPointF(27 + 5 * c, 36 + 5 * r), 1.3, 1.3);
        break;
    case Icon::WheelPlayer:
        body(QRectF(20, 10, 24, 44), 6);
        screen(QRectF(23, 14, 18, 14));
        p.setPen(pen);
        // The wheel must be an outline: with the body's brush still set it would be a filled disc.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(32, 41), 8, 8);
        dot(QPointF(32, 41), 3);
        break;
    case Icon::MediaPlayer: {
        // The size grows from 36x26 at v = 0 to 50x30 at v = 1, centred on (32, 32). At v = 1 the
        // body spans x 7 to 57, the strip for the buttons is 9 wide, the screen covers 11 to 42,
        // and the two buttons are centred at 48.5.
        const qreal w = 36 + 14 * v, h = 26 + 4 * v;
        const QRectF b(32 - w / 2, 32 - h / 2, w, h);
        body(b, 5);
        const qreal side = 7 + 2 * v;
        screen(b.adjusted(4, 4, -side - 6, -4));
        const qreal bx = b.right() - side / 2 - 4;
        dot(QPointF(bx, b.top() + h * 0.35), 2.2);
        dot(QPointF(bx, b.top() + h * 0.68), 2.2);
        break;
    }
    case Icon::Monitor:
        body(QRectF(12, 14, 40, 28), 3);
        screen(QRectF(15, 17, 34, 22));
        p.setPen(pen);
        p.drawLine(QPointF(32, 42), QPointF(32, 48));
        p.drawLine(QPointF(24, 49), QPointF(40, 49));
        break;
    case Icon::HomeCinema:
        body(QRectF(17, 16, 30, 22), 2);
        screen(QRectF(19.5, 18.5, 25, 17));
        body(QRectF(8, 20, 7, 24), 2);
        body(QRectF(49, 20, 7, 24), 2);
        dot(QPointF(11.5, 26), 1.8);
        dot(QPointF(52.5, 26), 1.8);
        body(QRectF(22, 42, 20, 6), 2);
        break;
    case Icon::HdTv:
        body(QRectF(9, 14, 46, 30), 2);
        screen(QRectF(11.5, 16.5, 41, 25));
        // Written after the screen, which would otherwise cover the letters.
        label(QRectF(9, 16, 46, 26), "HD");
        p.setPen(pen);
        p.drawLine(QPointF(26, 48), QPointF(38, 48));
        p.drawLine(QPointF(32, 44), QPointF(32, 48));
        break;
    case Icon::Tv:
        body(QRectF(12, 16, 40, 32), 7);
        screen(QRectF(16, 20, 26, 24));
        dot(QPointF(47, 26), 1.8);
        dot(QPointF(47, 33), 1.8);
        p.setPen(QPen(pen.color(), 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(32, 16), QPointF(24, 8));
        p.drawLine(QPointF(32, 16), QPointF(40, 8));
        break;
    case Icon::Projector: {
        // The beam is drawn before the casing. It starts at x = 30, inside the casing that ends at
        // 34, so its blunt end is hidden; the lens then goes on top.
        QLinearGradient beam(QPointF(28, 32), QPointF(60, 32));
        beam.setColorAt(0, withAlpha(hover ? kGlow : kTealLight, 150));
        beam.setColorAt(1, withAlpha(hover ? kGlow : kTealLight, 0));
        QPolygonF cone;
        cone << QPointF(30, 30) << QPointF(60, 16) << QPointF(60, 48) << QPointF(30, 36);
        p.setPen(Qt::NoPen);
        p.setBrush(beam);
        p.drawPolygon(cone);
        body(QRectF(8, 24, 26, 18), 4);
        p.setPen(pen);
        p.setBrush(iconScreen(hover));
        p.drawEllipse(QPointF(29, 33), 4.5, 4.5);
        p.drawLine(QPointF(14, 42), QPointF(12, 47));
        p.drawLine(QPointF(28, 42), QPointF(30, 47));
        break;
    }
    }
}

// The tile must come first, as it fills the whole picture.
QImage deviceButton(const IconSpec& spec, bool hover) {
    QImage img(64, 64, QImage::Format_RGB32);
    QPainter p(&img);
    buttonTile(p, img.rect(), hover);
    drawIcon(p, spec, hover);
    return img;
}

// ---------------------------------------------------------------------------------------
// The pictures.

QImage mainBackground() {
    QImage img(vd::artwork::kFondSize, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    backdrop(p, img.rect());

    // A few soft out-of-focus lights in the upper right.
    const struct {
        // Position, radius and strength in pixels of the finished picture. They are fixed, so
        // another kFondSize would need new positions.
        qreal x, y, r;
        int a;
    } lights[] = {{690, 70, 46, 22},
                  {612, 132, 26, 16},
                  {752, 168, 34, 14},
                  {540, 48, 18, 12},
                  {470, 120, 12, 10}};
    for (const auto& l : lights) {
        // Half of the strength is still left at three quarters of the radius and then drops
        // quickly, which gives a disc with a soft rim instead of a point glow: the first light
        // goes 22, 11, 0.
        QRadialGradient b(QPointF(l.x, l.y), l.r);
        b.setColorAt(0, withAlpha(kGlow, l.a));
        b.setColorAt(0.75, withAlpha(kGlow, l.a / 2));
        b.setColorAt(1, withAlpha(kGlow, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(b);
        p.drawEllipse(QPointF(l.x, l.y), l.r, l.r);
    }

    // Brand mark in the lower right, under the click area that leads to the web page.
    const QRectF mark = vd::artwork::kBrandMark;
    p.save();
    QPainterPath pill;
    // A corner radius of half the height turns the rectangle into a pill with round ends.
    pill.addRoundedRect(mark, mark.height() / 2, mark.height() / 2);
    QLinearGradient pg(mark.topLeft(), mark.bottomLeft());
    pg.setColorAt(0, QColor(255, 255, 255, 22));
    pg.setColorAt(1, QColor(255, 255, 255, 6));
    p.fillPath(pill, pg);
    p.setPen(QPen(withAlpha(kTealLight, 90), 1));
    p.drawPath(pill);
    // Small play mark at the left of the pill.
    const QPointF c(mark.left() + 13, mark.center().y());
    QPainterPath play;
    play.moveTo(c + QPointF(4.5, 0));
    play.lineTo(c + QPointF(-3, -5));
    play.lineTo(c + QPointF(-3, 5));
    play.closeSubpath();
    p.fillPath(play, withAlpha(kGlow, 210));
    // The name, fitted to the room left in the pill.
    const QRectF textRect = mark.adjusted(22, 0, -7, 0);
    // The 22 units cut from the left keep the name clear of the play mark, whose tip is 17.5 from
    // the pill's edge.
    QFont f = font(11, true);
    // Takes the first size that fits the room. font() rounds to whole pixels, so 12 and 11.5 both
    // measure as 12 and the half steps repeat a size. If not even 7 fits, the loop ends and the
    // 7-pixel font is used.
    for (qreal size = 12; size >= 7; size -= 0.5) {
        f = font(size, true);
        if (QFontMetricsF(f).horizontalAdvance("Velmora Dazivedi") <= textRect.width())
            break;
    }
    p.setFont(f);
    p.setPen(withAlpha(kInk, 200));
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, "Velmora Dazivedi");
    p.restore();
    return img;
}

// The mark callback is optional: an empty std::function tests false and is skipped. It is given
// the painter in picture coordinates, so it must know the size itself, and it draws on top of the
// finished panel.
QImage glassBackground(QSize size, QColor tint, const std::function<void(QPainter&)>& mark = {}) {
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    backdrop(p, img.rect(), 0.7, 0.0);
    // The lower margin is 8 and not 6, as the panel's shadow falls downwards.
    glassPanel(p, QRectF(img.rect()).adjusted(6, 6, -6, -8), tint, 12);
    if (mark) {
        p.save();
        mark(p);
        p.restore();
    }
    return img;
}

// Faint emblems in the corner of the file-information panels.
void filmMark(QPainter& p, QSize s) {
    p.setRenderHint(QPainter::Antialiasing);
    // Measured from the lower right corner: the frame ends 18 pixels from the right edge and 24
    // from the bottom, whatever the panel's size.
    const QRectF r(s.width() - 62, s.height() - 56, 44, 32);
    p.setPen(QPen(QColor(255, 255, 255, 34), 1.5));
    p.setBrush(QColor(255, 255, 255, 10));
    p.drawRoundedRect(r, 3, 3);
    // Five holes along each long edge, 4 wide and 8 apart. They begin 4 inside the frame and the
    // last ends at 40 of its 44 pixels, so both margins are equal.
    for (int i = 0; i < 5; ++i) {
        p.drawRect(QRectF(r.left() + 4 + 8 * i, r.top() + 3, 4, 3));
        p.drawRect(QRectF(r.left() + 4 + 8 * i, r.bottom() - 6, 4, 3));
    }
}

void soundMark(QPainter& p, QSize s) {
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(s.width() - 52, s.height() - 40);
    p.setPen(QPen(QColor(255, 255, 255, 34), 1.5));
    p.setBrush(QColor(255, 255, 255, 12));
    QPolygonF spk;
    // The outline goes round the speaker from the left end of its small box to the cone, which
    // opens to the right, and back along the lower half.
    spk << c + QPointF(-12, -5) << c + QPointF(-6, -5) << c + QPointF(2, -12) << c + QPointF(2, 12)
        << c + QPointF(-6, 5) << c + QPointF(-12, 5);
    p.drawPolygon(spk);
    p.setBrush(Qt::NoBrush);
    // The arcs share the centre (c.x + 2, c.y), the mouth of the cone, with radii 6, 12 and 18,
    // and run from -45 to 45 degrees, the side facing right.
    for (int i = 1; i <= 3; ++i)
        p.drawArc(QRectF(c.x() - 6 * i + 2, c.y() - 6 * i, 12 * i, 12 * i), -45 * 16, 90 * 16);
}

void systemMark(QPainter& p, QSize s) {
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(s.width() - 58, s.height() - 58, 34, 34);
    p.setPen(QPen(QColor(255, 255, 255, 34), 1.5));
    p.setBrush(QColor(255, 255, 255, 10));
    p.drawRoundedRect(r.adjusted(6, 6, -6, -6), 3, 3);
    // One leg on each of the four sides in each round. The offsets 9, 14.3, 19.6 and 24.9 lie
    // evenly within the 34-pixel square, and the 6-pixel legs end where the inner body begins.
    for (int i = 0; i < 4; ++i) {
        const qreal o = 9 + 5.3 * i;
        p.drawLine(QPointF(r.left() + o, r.top()), QPointF(r.left() + o, r.top() + 6));
        p.drawLine(QPointF(r.left() + o, r.bottom() - 6), QPointF(r.left() + o, r.bottom()));
        p.drawLine(QPointF(r.left(), r.top() + o), QPointF(r.left() + 6, r.top() + o));
        p.drawLine(QPointF(r.right() - 6, r.top() + o), QPointF(r.right(), r.top() + o));
    }
}

QImage handheldFrame() {
    QImage img(vd::artwork::kPocketFrameSize, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    backdrop(p, img.rect(), 0.5, 0.1);
    // A fine frame, so the picture reads as a panel on any window background.
    p.setPen(QPen(withAlpha(kTealLight, 70), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(img.rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(QPen(QColor(0, 0, 0, 90), 1));
    p.drawRect(QRectF(img.rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    // The margins are 14 at the sides, 8 above and 18 below, where the shadow needs room. The body
    // follows the picture's size but the screen's place is the constant kPocketScreen, so a change
    // of either constant must be checked against the other.
    const QRectF body(14, 8, img.width() - 28, img.height() - 26);
    drawPlayerLandscape(p, body, vd::artwork::kPocketScreen);
    return img;
}

QImage screenPicture() {
    // The size is that of the player's screen in its own pixels, the same 160x128 that the drawing
    // scale is based on.
    QImage img(160, 128, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = img.rect();
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(16, 56, 90));
    g.setColorAt(0.6, QColor(10, 34, 60));
    g.setColorAt(1, QColor(8, 46, 60));
    p.fillRect(r, g);
    QRadialGradient glow(QPointF(80, 60), 70);
    glow.setColorAt(0, withAlpha(kTeal, 90));
    glow.setColorAt(1, withAlpha(kTeal, 0));
    p.fillRect(r, glow);
    // A resting play mark and the device name, as the player shows when idle.
    QPainterPath play;
    // The triangle spans x 74 to 90 and looks centred in the circle around x = 80, because its
    // weight lies at about 79.3 and not at the middle of its width.
    play.moveTo(90, 56);
    play.lineTo(74, 46);
    play.lineTo(74, 66);
    play.closeSubpath();
    p.setPen(QPen(withAlpha(kGlow, 160), 1.5));
    p.setBrush(withAlpha(kGlow, 40));
    p.drawEllipse(QPointF(80, 56), 20, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(kInk, 200));
    p.drawPath(play);
    QFont f = font(10, true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    p.setFont(f);
    p.setPen(withAlpha(kInk, 170));
    p.drawText(QRectF(0, 84, 160, 16), Qt::AlignCenter, "VORLIN");
    // Painted last, over the lettering too. The alpha falls from 28 to 8 and then to 0 within one
    // hundredth of the diagonal, so the light ends in a clear slanted edge.
    QLinearGradient glare(QPointF(0, 0), QPointF(160, 128));
    glare.setColorAt(0, QColor(255, 255, 255, 28));
    glare.setColorAt(0.45, QColor(255, 255, 255, 8));
    glare.setColorAt(0.46, QColor(255, 255, 255, 0));
    p.fillRect(r, glare);
    return img;
}

// GIF has no writer in Qt: a plain encoder. Every code is a literal of 9 bits, with a
// clear code often enough that the decoder's table never widens the codes.
bool saveGif(const QImage& picture, const QString& path) {
    // ThresholdDither picks the nearest palette colour and scatters no dots, which would stand out
    // in pictures this small. The palette indices are then the pixel codes written below.
    const QImage img = picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QFile f(path);
    if (img.isNull() || !f.open(QIODevice::WriteOnly))
        return false;
    QByteArray out = "GIF89a";
    // GIF numbers are 16 bits with the low byte first: 170 is written as AA 00 and 300 as 2C 01.
    auto word = [&](int v) {
        out += char(v & 0xff);
        out += char((v >> 8) & 0xff);
    };
    word(img.width());
    word(img.height());
    out += char(0xF7); // global table of 256 colours
    out += char(0);
    out += char(0);
    QList<QRgb> table = img.colorTable();
    // The flag byte above announces 256 entries, so a shorter palette is filled up with black;
    // with fewer, the decoder would read the following bytes as colours.
    table.resize(256, qRgb(0, 0, 0));
    for (QRgb c : table) {
        out += char(qRed(c));
        out += char(qGreen(c));
        out += char(qBlue(c));
    }
    // Starts the one image of the file: placed at (0, 0), as large as the picture, with no colour
    // table of its own and no interlacing.
    out += char(0x2C);
    word(0);
    word(0);
    word(img.width());
    word(img.height());
    out += char(0);
    out += char(8); // minimum code size

    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    // Packs 9-bit codes into bytes, lowest bits first. Writing 256 and then 5 emits 00 and keeps
    // one bit, then emits 0B and keeps two. Fewer than 8 bits wait between calls, so at most 16
    // bits of the buffer are in use.
    auto put = [&](int code) {
        bits |= quint32(code) << count;
        count += 9;
        while (count >= 8) {
            data += char(bits & 0xff);
            bits >>= 8;
            count -= 8;
        }
    };
    // With a minimum code size of 8 the values 0 to 255 are colours, and the next two codes are
    // reserved for clear and end.
    const int clear = 256, end = 257;
    int sinceClear = 0;
    put(clear);
    for (int y = 0; y < img.height(); ++y) {
        const uchar* row = img.constScanLine(y);
        for (int x = 0; x < img.width(); ++x) {
            // A decoder adds a table entry for each literal after the first, starting at 258, and
            // widens its codes once the table reaches 512. After 250 literals the highest entry is
            // 506, so 9 bits remain right; the clear code then starts the table afresh.
            if (sinceClear == 250) {
                put(clear);
                sinceClear = 0;
            }
            put(row[x]);
            ++sinceClear;
        }
    }
    put(end);
    // The last code usually ends inside a byte; the rest of that byte is filled with zero bits.
    if (count > 0)
        data += char(bits & 0xff);
    // The data travels in blocks of up to 255 bytes, each led by its length, since that length
    // must fit in one byte. 600 bytes become blocks of 255, 255 and 90; a block of length 0 then
    // ends the data.
    for (qsizetype i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        out += char(block.size());
        out += block;
    }
    out += char(0);
    out += char(0x3B);
    // write() returns the number of bytes taken or -1, so a short or failed write makes the result
    // false.
    return f.write(out) == out.size();
}

// The small pictures of the help pages, on white as the pages are.
QImage helpPicture(int w, int h, const std::function<void(QPainter&)>& draw) {
    // The image starts with undefined pixels, and saveGif() writes no transparency, so the white
    // of the page has to be part of the picture.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return img;
}

QImage bullet(const QColor& c) {
    return helpPicture(12, 12, [&](QPainter& p) {
        // The highlight is centred up and to the left of the ball, which spans 1.5 to 10.5, so the
        // flat disc looks round.
        QRadialGradient g(QPointF(4.5, 4.5), 6);
        g.setColorAt(0, c.lighter(170));
        g.setColorAt(1, c);
        p.setPen(QPen(c.darker(140), 1));
        p.setBrush(g);
        p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    });
}

QImage homePicture() {
    return helpPicture(24, 24, [](QPainter& p) {
        QPainterPath roof;
        roof.moveTo(2, 12);
        roof.lineTo(12, 3);
        roof.lineTo(22, 12);
        p.setPen(QPen(kBlue, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(roof);
        p.setPen(QPen(kBlue, 1.5));
        p.setBrush(kTealLight);
        // The order matters: the wall is filled before the door is painted on it in the same blue
        // as the outline.
        p.drawRect(QRectF(5.5, 11.5, 13, 10));
        p.setBrush(kBlue);
        p.drawRect(QRectF(10.5, 15.5, 3, 6));
    });
}

QImage brandPicture() {
    return helpPicture(88, 31, [](QPainter& p) {
        QLinearGradient g(0, 0, 88, 31);
        g.setColorAt(0, kNavy);
        g.setColorAt(1, kTeal);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(0.5, 0.5, 87, 30), 6, 6);
        p.setPen(kInk);
        p.setFont(font(11, true));
        // The boxes of the two words overlap by 3 pixels. Each word is centred in its own box, so
        // the letters stay apart while their sizes are kept.
        p.drawText(QRectF(0, 2, 88, 16), Qt::AlignCenter, "Velmora");
        p.setFont(font(9));
        p.drawText(QRectF(0, 15, 88, 14), Qt::AlignCenter, "Dazivedi");
    });
}

QImage smileyPicture() {
    return helpPicture(20, 20, [](QPainter& p) {
        p.setPen(QPen(QColor(170, 120, 0), 1.2));
        p.setBrush(QColor(255, 212, 64));
        p.drawEllipse(QRectF(1.5, 1.5, 17, 17));
        p.setBrush(QColor(60, 40, 0));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(6, 6.5, 2.4, 3));
        p.drawEllipse(QRectF(11.6, 6.5, 2.4, 3));
        p.setPen(QPen(QColor(60, 40, 0), 1.4, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // From 200 to 340 degrees, symmetrical about 270, the lowest point: the lower part of the
        // ellipse, hence a smile.
        p.drawArc(QRectF(5.5, 6, 9, 8), 200 * 16, 140 * 16);
    });
}

QImage tipPicture() {
    return helpPicture(24, 24, [](QPainter& p) {
        QRadialGradient g(QPointF(11, 8), 9);
        g.setColorAt(0, QColor(255, 250, 200));
        g.setColorAt(1, QColor(250, 200, 40));
        p.setPen(QPen(QColor(150, 110, 0), 1.2));
        p.setBrush(g);
        p.drawEllipse(QRectF(5, 2, 14, 14));
        p.setBrush(QColor(150, 150, 160));
        p.drawRect(QRectF(9, 16, 6, 5));
        p.setPen(QPen(QColor(90, 90, 100), 1));
        p.drawLine(QPointF(9, 18.5), QPointF(15, 18.5));
    });
}

QImage warningPicture() {
    return helpPicture(24, 22, [](QPainter& p) {
        QPainterPath t;
        t.moveTo(12, 1.5);
        t.lineTo(22.5, 20.5);
        t.lineTo(1.5, 20.5);
        t.closeSubpath();
        p.setPen(QPen(QColor(120, 20, 10), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(250, 190, 30));
        p.drawPath(t);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 20, 0));
        // The bar and the dot have different widths but share the centre line x = 12, on which the
        // triangle's tip lies.
        p.drawRoundedRect(QRectF(10.8, 7, 2.4, 8), 1, 1);
        p.drawEllipse(QRectF(10.7, 16.2, 2.6, 2.6));
    });
}

// An interlaced picture beside the same picture deinterlaced: a moving ball whose two
// fields disagree, then whole.
QImage deinterlacePicture() {
    return helpPicture(170, 64, [](QPainter& p) {
        // Draws the ball one pixel row at a time, so each row can be moved by itself. With combed
        // set the odd rows lie 9 pixels to the right, like a second field taken a moment later.
        auto frame = [&](qreal left, bool combed) {
            const QRectF r(left, 4, 76, 56);
            p.setPen(QPen(kNavy, 1));
            p.setBrush(QColor(230, 240, 246));
            p.drawRect(r);
            p.setPen(Qt::NoPen);
            for (int y = 0; y < 56; ++y) {
                const qreal shift = combed && (y % 2) ? 9 : 0;
                const qreal dy = y - 28.0;
                // Rows outside the ball are skipped, which also keeps the square root below from
                // getting a negative number. Rows 12 to 44 remain.
                if (qAbs(dy) > 16)
                    continue;
                // Half the width of the circle at this row. Row 28 has 16 and covers left + 14 to
                // left + 46; combed row 29 has about 15.97 and starts near left + 23.
                const qreal half = std::sqrt(16.0 * 16.0 - dy * dy);
                p.setBrush(kTeal);
                p.drawRect(QRectF(left + 30 - half + shift, 4 + y, 2 * half, 1));
            }
        };
        // The frames cover x 4 to 80 and 90 to 166; the short stroke from 82 to 88 links them
        // across the gap.
        frame(4, true);
        frame(90, false);
        p.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(82, 32), QPointF(88, 32));
    });
}

// The program's icon: the player's landscape screen on a navy-to-teal tile, a play mark on
// the screen. Drawn on a 256-unit grid; small sizes drop the fine detail that would blur.
QImage programIcon(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new image has undefined contents, and the area around the rounded tile must stay
    // transparent.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on the units are those of the 256 grid, also for the shadow's blur radius. At size
    // 48 one unit is 0.1875 pixels, so the outline of 2.5 units is about half a pixel wide.
    p.scale(size / 256.0, size / 256.0);
    const bool small = size <= 32;
    const qreal line = 2.5;

    // Small icons use more of the square, with a margin of 8 units instead of 16, and get no
    // shadow, which would be lost at that size.
    const QRectF tile = small ? QRectF(8, 8, 240, 240) : QRectF(16, 16, 224, 224);
    QPainterPath tileShape;
    tileShape.addRoundedRect(tile, 48, 48);
    if (!small)
        dropShadow(p, tileShape, QPointF(0, 5), 6, 120);
    QLinearGradient body(tile.topLeft(), tile.bottomRight());
    body.setColorAt(0, kBlue);
    body.setColorAt(0.55, kNavy);
    body.setColorAt(1, kTeal.darker(130));
    p.fillPath(tileShape, body);
    if (!small) {
        QRadialGradient glow(tile.left() + tile.width() * 0.75, tile.top() + tile.height() * 0.2,
                             tile.width() * 0.7);
        glow.setColorAt(0, withAlpha(kTealLight, 90));
        glow.setColorAt(1, withAlpha(kTealLight, 0));
        p.fillPath(tileShape, glow);
        p.setPen(QPen(withAlpha(kGlow, 150), line));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tileShape);
    }

    // The 160x128 screen, in its dark bezel; larger and without an outline when small.
    const QRectF screen = small ? QRectF(38, 58, 180, 144) : QRectF(48, 62, 160, 128);
    const QRectF bezel = screen.adjusted(-12, -12, 12, 12);
    // Without the outline the bezel of a small icon stays one dark shape; the line would be
    // thinner than half a pixel.
    p.setPen(small ? QPen(Qt::NoPen) : QPen(withAlpha(kInk, 120), line));
    p.setBrush(QColor(4, 10, 20));
    p.drawRoundedRect(bezel, 14, 14);
    QLinearGradient scr(screen.topLeft(), screen.bottomRight());
    scr.setColorAt(0, QColor(30, 92, 130));
    scr.setColorAt(1, QColor(10, 34, 60));
    p.fillRect(screen, scr);

    QPainterPath play;
    // The mark reaches k to the right of c but 0.6 k to the left, so k = 38 gives a triangle 60.8
    // long and 68.4 high. c itself lies 6 units right of the screen's centre.
    const QPointF c = screen.center() + QPointF(6, 0);
    const qreal k = small ? 56 : 38;
    play.moveTo(c + QPointF(k, 0));
    play.lineTo(c + QPointF(-k * 0.6, -k * 0.9));
    play.lineTo(c + QPointF(-k * 0.6, k * 0.9));
    play.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(small ? kGlow : withAlpha(kInk, 235));
    p.drawPath(play);

    if (!small) {
        // Glare across the screen and a gloss over the tile's upper half.
        QPainterPath glare;
        glare.moveTo(screen.topLeft());
        glare.lineTo(screen.left() + screen.width() * 0.6, screen.top());
        glare.lineTo(screen.left() + screen.width() * 0.28, screen.bottom());
        glare.lineTo(screen.bottomLeft());
        glare.closeSubpath();
        p.fillPath(glare, QColor(255, 255, 255, 22));
        QPainterPath gloss;
        // The gloss covers the upper 45% of the tile. The gradient runs to the tile's middle and
        // still has an alpha of about 4 where the shape ends, so the lower edge is hardly seen.
        gloss.addRoundedRect(tile.adjusted(3, 3, -3, -tile.height() * 0.55), 44, 44);
        QLinearGradient g(tile.topLeft(), QPointF(tile.left(), tile.center().y()));
        g.setColorAt(0, QColor(255, 255, 255, 40));
        g.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillPath(gloss, g);
        // A status bar under the screen, as the player shows while it encodes.
        const QRectF bar(screen.left(), bezel.bottom() + 10, screen.width(), 8);
        // The track lies between y = 212 and 220, below the bezel that ends at 202 and above the
        // tile's edge at 240. The bright part covers 0.62 of it, about 99 of 160 units.
        p.setBrush(QColor(4, 10, 20, 200));
        p.drawRoundedRect(bar, 4, 4);
        p.setBrush(kTealLight);
        p.drawRoundedRect(QRectF(bar.left(), bar.top(), bar.width() * 0.62, bar.height()), 4, 4);
    }
    return img;
}

} // namespace

int main(int argc, char* argv[]) {
    // Must be set before the application object exists, as its constructor chooses the platform.
    // An earlier value of the variable is overwritten.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc < 2) {
        err << "usage: vd-artwork OUTPUT_FOLDER [FONT_FOLDER]\n";
        return 2;
    }
    // The icon mode needs no fonts, so it returns before any are loaded.
    if (QString::fromLocal8Bit(argv[1]) == "--icon") {
        if (argc < 3) {
            err << "usage: vd-artwork --icon OUTPUT_FOLDER\n";
            return 2;
        }
        const QString out = QString::fromLocal8Bit(argv[2]);
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            // arg() replaces both markers with the same number, so 48 gives the folder /48x48.
            const QString folder = out + QString("/%1x%1").arg(size);
            const QString path = folder + "/velmora-dazivedi.png";
            // The folder is created before the icon is drawn, and a failure of either step ends
            // the run at once with the path in the message. The picture mode below goes on after a
            // failed file instead.
            if (!QDir().mkpath(folder) || !programIcon(size).save(path, "PNG")) {
                err << "cannot write " << path << "\n";
                return 1;
            }
        }
        return 0;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(out)) {
        err << "cannot create " << out << "\n";
        return 1;
    }
    // Gives both faces a usable name first, so a missing font file, or no font folder, still
    // leaves text that can be drawn.
    g_family = g_boldFamily = QGuiApplication::font().family();
    if (argc > 2) {
        const QString fonts = QString::fromLocal8Bit(argv[2]);
        const int regular = QFontDatabase::addApplicationFont(fonts + "/Vera.ttf");
        const int bold = QFontDatabase::addApplicationFont(fonts + "/VeraBd.ttf");
        // addApplicationFont() returns -1 on failure. The regular face is assigned to both names
        // and the bold one afterwards, so bold text falls back to the regular family; in the
        // opposite order the bold family would be overwritten.
        if (regular >= 0)
            g_family = g_boldFamily = QFontDatabase::applicationFontFamilies(regular).value(0);
        if (bold >= 0)
            g_boldFamily = QFontDatabase::applicationFontFamilies(bold).value(0);
    }

    bool ok = true;
    // The ending of the name chooses the format: .gif goes to saveGif(), .jpg is written with
    // quality 92, and any other name becomes a BMP. A failure is reported and remembered in ok,
    // the remaining pictures are still attempted, and the exit code is then 1.
    auto save = [&](const QImage& img, const QString& name) {
        const QString path = out + "/" + name;
        const bool jpeg = name.endsWith(".jpg");
        const bool written = name.endsWith(".gif")
                                 ? saveGif(img, path)
                                 : img.save(path, jpeg ? "JPG" : "BMP", jpeg ? 92 : -1);
        if (!written) {
            err << "cannot write " << path << "\n";
            ok = false;
        }
    };

    save(mainBackground(), "Fond.jpg");
    save(glassBackground(vd::artwork::kTaskPanelSize, kBlue), "Form1_glassy.jpg");
    save(glassBackground(vd::artwork::kHelpPanelSize, kBlue), "Form6_glassy.jpg");
    // The three panels below share this size, and the mark callbacks capture it, since they place
    // their emblem from the lower right corner.
    const QSize info = vd::artwork::kInfoPanelSize;
    save(glassBackground(info, kTeal, [&](QPainter& p) { filmMark(p, info); }),
         "Form7_glassy1.jpg");
    save(glassBackground(info, QColor(44, 66, 132), [&](QPainter& p) { soundMark(p, info); }),
         "Form7_glassy2.jpg");
    save(glassBackground(info, QColor(22, 92, 112), [&](QPainter& p) { systemMark(p, info); }),
         "Form7_glassy3.jpg");
    save(handheldFrame(), "Fond_PocketPC.jpg");
    save(screenPicture(), "EcranPDA.jpg");

    const struct {
        const char* name;
        qreal angle;
    } orientations[] = {{"PDA_Normal", 0}, {"PDA_Droite", 90}, {"PDA_Gauche", -90}};
    // Each drawing is saved twice, the lit twin with "_over" added to its name; the device buttons
    // follow the same rule.
    for (const auto& o : orientations) {
        save(orientationButton(o.angle, false), QString(o.name) + ".bmp");
        save(orientationButton(o.angle, true), QString(o.name) + "_over.bmp");
    }

    const IconSpec icons[] = {
        {"VGA", Icon::PdaVga},
        {"Smartphone", Icon::Phone},
        {"H340", Icon::WheelPlayer},
        {"Archos", Icon::MediaPlayer, 0.4},
        {"Palm", Icon::Pda, 1.0},
        {"Screen", Icon::Monitor},
        {"HomeCinema", Icon::HomeCinema},
        {"AV300", Icon::MediaPlayer, 0.0},
        {"AV400", Icon::MediaPlayer, 0.3},
        {"AV500", Icon::MediaPlayer, 0.6},
        {"AV700", Icon::MediaPlayer, 1.0},
        {"A404", Icon::MediaPlayer, 0.2},
        {"A504", Icon::MediaPlayer, 0.5},
        {"A604", Icon::MediaPlayer, 0.8},
        {"Gmini400", Icon::WheelPlayer},
        {"HighDefinitionTV", Icon::HdTv},
        {"PMP", Icon::MediaPlayer, 0.7},
        {"ArchosTV", Icon::Tv},
        {"Projo", Icon::Projector},
    };
    for (const IconSpec& icon : icons) {
        save(deviceButton(icon, false), icon.name + ".bmp");
        save(deviceButton(icon, true), icon.name + "_over.bmp");
    }

    save(homePicture(), "gohome.gif");
    save(brandPicture(), "kbe.gif");
    const QColor bullets[] = {kTeal, kBlue, QColor(200, 120, 20), QColor(60, 150, 60),
                              QColor(170, 40, 60)};
    // The file numbers start at 1, so the five colours become puce1.gif to puce5.gif. The count is
    // written out here and must follow the length of the array.
    for (int i = 0; i < 5; ++i)
        save(bullet(bullets[i]), QString("puce%1.gif").arg(i + 1));
    save(smileyPicture(), "smiley.gif");
    save(tipPicture(), "astuce.gif");
    save(warningPicture(), "attention.gif");
    save(deinterlacePicture(), "deinterlace.gif");
    return ok ? 0 : 1;
}
