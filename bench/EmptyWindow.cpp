// The reference for the start-up benchmark: the smallest Qt Widgets program that shows a
// window of the main window's size. With VD_EXIT_WHEN_SHOWN=1 it ends after its first
// paint, as the real program does.

#include <QApplication>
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
    w.show();
    return app.exec();
}
