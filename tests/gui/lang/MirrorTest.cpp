// Right-to-left windows: the controls at fixed places mirrored inside their parents, back
// exactly where they were when the language reads left to right again, and geometry that the
// code sets later still mirrored.

#include "gui/app/MainWindow.h"
#include "gui/app/Windows.h"
#include "gui/help/HelpWindow.h"
#include "gui/media/FileInfoWindow.h"
#include "gui/picture/PictureWindow.h"
#include "gui/run/ProgressWindow.h"
#include "gui/run/ReportWindow.h"
#include "gui/subtitles/StreamWindow.h"
#include "gui/widgets/MirrorPass.h"
#include "support/QtApplicationEnv.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// The application's direction for one test; left to right again afterwards.
struct Direction {
    explicit Direction(Qt::LayoutDirection d) { set(d); }
    ~Direction() { set(Qt::LeftToRight); }
    static void set(Qt::LayoutDirection d) {
        QGuiApplication::setLayoutDirection(d);
        QApplication::processEvents();
    }
};

QWidget* child(QWidget* parent, int x, int y, int w, int h) {
    auto* c = new QLabel(parent);
    c->setGeometry(x, y, w, h);
    return c;
}

} // namespace

// A window of 200 with a nested panel, a row in a Qt layout and a part that keeps its place;
// then what code does to a mirrored window: moves a control up or down, resizes one in place,
// places one anew, grows the window, and moves one relative to where it stands.
TEST(Mirror, FixedControlsMirrorAndComeBackExactly) {
    QWidget window;
    window.setFixedSize(200, 100);
    QWidget* panel = child(&window, 10, 10, 100, 80);
    QWidget* inner = child(panel, 5, 5, 30, 20);
    QWidget* button = child(&window, 120, 10, 60, 20);
    QWidget* row = child(&window, 120, 40, 70, 30);
    auto* rowLayout = new QHBoxLayout(row);
    auto* laidOut = new QPushButton("a");
    rowLayout->addWidget(laidOut);
    auto* number = static_cast<QLabel*>(child(&window, 10, 92, 20, 8));
    QWidget* unit = child(&window, 30, 92, 10, 8);
    vd::mirrorTogether({number, unit});
    auto* caption = static_cast<QLabel*>(child(&window, 150, 92, 40, 8));
    caption->setText("12"); // a number beside a slider leans towards it
    caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QWidget* kept = child(&window, 120, 70, 40, 20);
    QWidget* keptInner = child(kept, 2, 2, 10, 10);
    vd::keepLeftToRight(kept);
    rowLayout->activate();
    const QRect laidOutBefore = laidOut->geometry();

    Direction rtl(Qt::RightToLeft);
    vd::mirrorFixedPositions(&window);
    EXPECT_EQ(panel->geometry(), QRect(90, 10, 100, 80));
    EXPECT_EQ(inner->geometry(), QRect(65, 5, 30, 20)); // inside its mirrored panel
    EXPECT_EQ(button->geometry(), QRect(20, 10, 60, 20));
    EXPECT_EQ(row->geometry(), QRect(10, 40, 70, 30));
    EXPECT_EQ(laidOut->geometry(), laidOutBefore); // the layout's to place
    EXPECT_EQ(kept->geometry(), QRect(120, 70, 40, 20));
    EXPECT_EQ(keptInner->geometry(), QRect(2, 2, 10, 10));
    EXPECT_EQ(kept->layoutDirection(), Qt::LeftToRight);
    // A number and its unit move as one block and keep their order.
    EXPECT_EQ(number->geometry(), QRect(160, 92, 20, 8));
    EXPECT_EQ(unit->geometry(), QRect(180, 92, 10, 8));
    EXPECT_EQ(caption->geometry(), QRect(10, 92, 40, 8));
    EXPECT_EQ(caption->alignment(), Qt::AlignRight | Qt::AlignVCenter | Qt::AlignAbsolute);
    EXPECT_EQ(vd::inReadingDirection("a.avi: OK\nb.avi"),
              QString::fromUtf8("\u200Fa.avi: OK\n\u200Fb.avi"));

    // Twice is once: a second pass changes nothing.
    vd::mirrorFixedPositions(&window);
    EXPECT_EQ(panel->geometry(), QRect(90, 10, 100, 80));

    button->move(button->x(), 50);       // down, in place
    inner->resize(40, 20);               // wider, its left-to-right left edge stays
    panel->setGeometry(20, 10, 100, 80); // placed anew in left-to-right terms
    window.setFixedSize(300, 100);
    vd::mirrorFixedPositions(&window);
    EXPECT_EQ(button->geometry(), QRect(120, 50, 60, 20));
    EXPECT_EQ(inner->geometry(), QRect(55, 5, 40, 20));
    EXPECT_EQ(panel->geometry(), QRect(180, 10, 100, 80));
    {
        const vd::MirrorHold hold(button);
        EXPECT_EQ(button->x(), 120);
        button->move(button->x() + 10, button->y());
    }
    EXPECT_EQ(button->geometry(), QRect(110, 50, 60, 20));

    Direction::set(Qt::LeftToRight);
    vd::mirrorFixedPositions(&window);
    EXPECT_EQ(panel->geometry(), QRect(20, 10, 100, 80));
    EXPECT_EQ(inner->geometry(), QRect(5, 5, 40, 20));
    EXPECT_EQ(button->geometry(), QRect(130, 50, 60, 20));
    EXPECT_EQ(row->geometry(), QRect(120, 40, 70, 30));
    EXPECT_EQ(kept->geometry(), QRect(120, 70, 40, 20));
    EXPECT_EQ(number->geometry(), QRect(10, 92, 20, 8));
    EXPECT_EQ(caption->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(vd::inReadingDirection("a.avi"), "a.avi");
}

namespace {

struct LanguageRun {
    QTemporaryDir root;
    std::unique_ptr<Windows> windows;
    LanguageRun() {
        qputenv("VD_STORE", root.filePath("registry.sqlite3").toUtf8());
        qputenv("XDG_CACHE_HOME", root.filePath("cache").toUtf8());
        windows = std::make_unique<Windows>(makeWindows(vd::StartRequest{}));
    }
    ~LanguageRun() { Direction::set(Qt::LeftToRight); }
    void apply(const QString& code) {
        const QString target = windows->session->TempRep + "/" + code + ".ini";
        QFile::remove(target);
        QFile::copy(QString(VD_LANG_DIR "/") + code + ".ini", target);
        windows->session->language = code;
        Apply_Language(windows->forLanguage(), code);
        QApplication::processEvents(); // Qt's own direction change is posted
    }
};

QWidget* named(QWidget* window, const QString& name) {
    for (QWidget* c : window->findChildren<QWidget*>())
        if (c->objectName() == name)
            return c;
    return nullptr;
}

bool qtPart(const QWidget* c, const QWidget* window) {
    for (; c && c != window; c = c->parentWidget())
        if (c->objectName().startsWith("qt_"))
            return true;
    return false;
}

// The controls of a window, Qt's own parts (scroll bars and the like) left out.
QList<QWidget*> controls(QWidget* window) {
    QList<QWidget*> out;
    for (QWidget* c : window->findChildren<QWidget*>())
        if (!c->isWindow() && !qtPart(c, window))
            out << c;
    return out;
}

// Where each control stands, and how a label aligns its text.
struct Place {
    QRect geometry;
    int alignment = 0;
    bool operator==(const Place&) const = default;
};

Place placeOf(const QWidget* c) {
    const auto* label = qobject_cast<const QLabel*>(c);
    return {c->geometry(), label ? int(label->alignment()) : 0};
}

QHash<QWidget*, Place> places(QWidget* window) {
    QHash<QWidget*, Place> g;
    for (QWidget* c : controls(window))
        g.insert(c, placeOf(c));
    return g;
}

int centreInWindow(QWidget* window, QWidget* c) {
    return c->mapTo(window, c->rect().center()).x();
}

struct WindowPair {
    const char* window;
    const char* left;  // left of `right` in English, right of it in Hebrew
    const char* right; // or, when `stays`, on the same sides in both
    bool stays = false;
};

} // namespace

// Every window in Hebrew: known controls change sides, none leaves its parent or comes over a
// sibling it was clear of in English, the picture and the time line stay; English again puts
// every control back where it was, also after a second round.
TEST(Mirror, EveryWindowReadsFromTheRightInHebrew) {
    LanguageRun s;
    const Windows& w = *s.windows;
    const QHash<QString, QWidget*> windows = {
        {"main", w.main.get()},       {"progress", w.progress.get()},
        {"picture", w.picture.get()}, {"streams", w.streams.get()},
        {"help", w.help.get()},       {"fileinfo", w.fileInfo.get()},
        {"report", w.report.get()},
    };
    const WindowPair pairs[] = {
        {"main", "Shape1", "Shape4"}, // panel 1 and panel 4
        {"main", "Label4", "Label5"}, // a caption and its value
        {"main", "Edit4", "Button1"}, // the source and its browse button
        {"main", "StatusPanel0", "StatusPanel1"},
        {"progress", "Label1", "ComboBox1"},
        {"progress", "Button1", "futureImage16"},
        {"picture", "TrackBar1", "Label1"},
        {"picture", "SeekBarFrame", "Label8", true}, // time runs left to right
        {"picture", "futureImage2", "futureImage3", true},
        {"streams", "Edit1", "dxButton5"},
        {"streams", "Label12", "ComboBox3"},
        {"help", "Label4", "ComboBox1"},
        {"help", "dxButton5", "dxButton6"},
        {"fileinfo", "Label2", "Edit2"},
        {"report", "dxButton17", "dxButton5"},
    };

    s.apply("en");
    QHash<QString, QHash<QWidget*, Place>> english;
    for (auto it = windows.begin(); it != windows.end(); ++it)
        english[it.key()] = places(it.value());
    for (const WindowPair& p : pairs) {
        QWidget* window = windows.value(p.window);
        QWidget *a = named(window, p.left), *b = named(window, p.right);
        ASSERT_TRUE(a && b) << p.window << " " << p.left << " " << p.right;
        ASSERT_LT(centreInWindow(window, a), centreInWindow(window, b)) << p.window << p.left;
    }

    for (int round = 0; round < 2; ++round) {
        s.apply("he");
        for (const WindowPair& p : pairs) {
            QWidget* window = windows.value(p.window);
            const int a = centreInWindow(window, named(window, p.left));
            const int b = centreInWindow(window, named(window, p.right));
            EXPECT_EQ(a < b, p.stays) << p.window << " " << p.left << " / " << p.right;
        }
        // Pictures, and the click area over the background's logo, stay where they are.
        for (const auto& [window, name] : {std::pair{"picture", "Image1"}, {"main", "Label37"}}) {
            QWidget* c = named(windows.value(window), name);
            EXPECT_TRUE(placeOf(c) == english[window].value(c)) << window << " " << name;
        }
        for (auto it = windows.begin(); it != windows.end(); ++it) {
            QHash<QWidget*, QRect> en;
            for (auto e = english[it.key()].begin(); e != english[it.key()].end(); ++e)
                en.insert(e.key(), e.value().geometry);
            for (QWidget* c : controls(it.value())) {
                const QRect parent = c->parentWidget()->rect();
                if (parent.contains(en.value(c))) {
                    EXPECT_TRUE(parent.contains(c->geometry()))
                        << it.key().toStdString() << " " << c->objectName().toStdString();
                }
                if (c->isHidden())
                    continue;
                for (QObject* o : c->parentWidget()->children()) {
                    auto* sib = qobject_cast<QWidget*>(o);
                    if (!sib || sib <= c || sib->isHidden() || !en.contains(sib))
                        continue;
                    if (c->geometry().intersects(sib->geometry())) {
                        EXPECT_TRUE(en.value(c).intersects(en.value(sib)))
                            << it.key().toStdString() << " " << c->objectName().toStdString()
                            << " comes over " << sib->objectName().toStdString();
                    }
                }
            }
        }

        s.apply("en");
        for (auto it = windows.begin(); it != windows.end(); ++it)
            for (QWidget* c : controls(it.value()))
                EXPECT_TRUE(placeOf(c) == english[it.key()].value(c))
                    << "round " << round << " " << it.key().toStdString() << " "
                    << c->objectName().toStdString();
    }
}
