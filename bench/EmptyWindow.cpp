// The reference for the start-up benchmark: the smallest Qt Widgets program that shows a
// window of the main window's size. With VD_EXIT_WHEN_SHOWN=1 it ends after its first
// paint, as the real program does. With "--label" the window holds one line of text, which
// costs the font set-up that any window with text pays.

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace {

class EmptyWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent* e) override {
        QWidget::paintEvent(e);
        if (exitWhenShown_ && !painted_) {
            painted_ = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
    }

private:
    const bool exitWhenShown_ = qEnvironmentVariable("VD_EXIT_WHEN_SHOWN") == "1";
    bool painted_ = false;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    EmptyWindow w;
    w.setWindowTitle("Empty window");
    w.setFixedSize(810, 578);
    if (app.arguments().contains(QStringLiteral("--label")))
        (new QLabel(QStringLiteral("Velmora Dazivedi"), &w))->move(20, 20);
    w.show();
    return app.exec();
}
