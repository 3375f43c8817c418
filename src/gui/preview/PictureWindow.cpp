#include "gui/preview/PictureWindow.h"

#include "gui/app/DeferredIcon.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTimer>

namespace {

QFrame* panel(QWidget* parent, const QString& name, const QColor& colour) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, colour);
    f->setPalette(p);
    return f;
}

} // namespace

TForm12::TForm12(QWidget* parent) : SecondaryWindow("Form12", 648, 589, parent) {
    setWindowTitle("Redimensionner la vidéo");
    Image2 = makeBackground("Image2");
    Image1 = place(new QLabel(this), "Image1", 125, 60, 398, 240);
    Panel3 = place(panel(this, "Panel3", Qt::white), "Panel3", 125, 60, 398, 240);
    Image11 = place(new QLabel(Panel3), "Image11", 0, 0, 398, 240);
    Panel2 = place(panel(this, "Panel2", Qt::darkBlue), "Panel2", kScreenArea.x(), kScreenArea.y(),
                   kScreenArea.width(), kScreenArea.height());
    Panel4 = place(panel(Panel2, "Panel4", Qt::darkBlue), "Panel4", 0, 0, 160, 128);
    Panel1 = place(panel(Panel4, "Panel1", Qt::black), "Panel1", 0, 0, 160, 128);

    TrackBar1 = place(new QSlider(Qt::Horizontal, this), "TrackBar1", 125, 318, 300, 26);
    TrackBar1->setRange(1, 38);
    TrackBar1->setValue(30);
    TrackBar2 = place(new QSlider(Qt::Horizontal, this), "TrackBar2", 125, 350, 300, 26);
    TrackBar2->setRange(1, 25);
    TrackBar2->setValue(17);
    Label1 = label("Label1", "480", 435, 318, 90, 26);
    Label2 = label("Label2", "272", 435, 350, 90, 26);

    auto arrow = [this](const QString& name, QStyle::StandardPixmap icon, int x, int y) {
        auto* b = button(name, "", "", x, y, 32, 32);
        b->setIcon(deferredStandardIcon(icon));
        return b;
    };
    futureImage2 = arrow("futureImage2", QStyle::SP_ArrowLeft, 300, 236);
    futureImage3 = arrow("futureImage3", QStyle::SP_ArrowRight, 516, 236);
    futureImage4 = arrow("futureImage4", QStyle::SP_ArrowUp, 408, 20);
    futureImage5 = arrow("futureImage5", QStyle::SP_ArrowDown, 448, 20);
    Timer1 = timer("Timer1", 100);
    Timer2 = timer("Timer2", 100);
    Timer3 = timer("Timer3", 100);
    Timer4 = timer("Timer4", 100);

    dxCheckbox1 =
        place(new QCheckBox("Verouiller les proportions", this), "dxCheckbox1", 125, 384, 250, 24);
    dxButton4 = button("dxButton4", "Maximiser l'image",
                       "Couper les bordures de l'image pour que celle-ci prenne tout l'écran", 385,
                       380, 200, 30);
    dxButton1 = button("dxButton1", "Valider cette résolution de sortie",
                       "Valider cette résolution pour la vidéo encodée", 125, 420, 300, 30);

    SeekBarFrame = place(panel(this, "SeekBarFrame", QColor(0xA0, 0xA0, 0xA0)), "SeekBarFrame", 125,
                         463, 290, 21);
    SeekBarFrame->setFrameShape(QFrame::Box);
    Panel5 = place(panel(SeekBarFrame, "Panel5", Qt::darkBlue), "Panel5", -1, 2, 0, 17);
    SeekBarSlider = place(new QFrame(SeekBarFrame), "SeekBarSlider", 0, 2, 12, 17);
    SeekBarSlider->setFrameShape(QFrame::Panel);
    SeekBarSlider->setFrameShadow(QFrame::Raised);
    SeekBarSlider->hide();
    futureImage1 = arrow("futureImage1", QStyle::SP_MediaSeekBackward, 420, 465);
    futureImage7 = arrow("futureImage7", QStyle::SP_MediaPause, 456, 465);
    futureImage8 = arrow("futureImage8", QStyle::SP_MediaPlay, 456, 465);
    futureImage8->hide();
    futureImage6 = arrow("futureImage6", QStyle::SP_MediaSkipForward, 492, 465);
    futureImage12 = arrow("futureImage12", QStyle::SP_MediaSeekForward, 528, 465);
    Label8 = label("Label8", "00:00:00", 566, 464, 70, 24);

    dxButton2 = button("dxButton2", "Ajouter maintenant", "Ajouter le chapitre", 125, 504, 200, 32);
    dxButton2->hide();
    dxButton3 = button("dxButton3", "Annuler", "", 385, 504, 200, 32);
    connect(dxButton3, &QPushButton::clicked, this, &QDialog::close);
    SeekTimer = timer("SeekTimer", 1000);
}

vd::LanguageFallbacks TForm12::resizeFallbacks() {
    return {
        {"dxButton4.Caption", "Maximize video"},
        {"dxButton4.Hint", "Crop the borders of the picture so that it fills the whole screen"},
    };
}

vd::LanguageFallbacks TForm12::cutFallbacks() {
    return {};
}
