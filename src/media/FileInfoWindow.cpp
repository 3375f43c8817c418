/*
 * Builds a fixed-layout window that shows a media file's properties as rows of captions and
 * read-only boxes. Three constant tables describe the rows, and one lambda in the constructor
 * turns each table into a framed panel, filing each caption and box by number in labels_ and
 * edits_. The header's edit() and fieldLabel() read those same hashes, so a number used twice
 * would replace the earlier entry. Panel titles are held by hidden group boxes and copied into
 * visible labels at each show.
 */
#include "media/FileInfoWindow.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// One row of a panel. The two numbers are kept apart because they can differ: the first audio row
// pairs Edit23 with Label25.
struct Field {
    int edit;
    int label;
    const char* caption;
};

// Per panel, top to bottom.
constexpr Field kVideo[] = {
    {2, 2, "Media Major Type :"}, {9, 9, "Compressor :"},
    {5, 5, "FourCC :"},           {6, 6, "Width :"},
    {7, 7, "Height :"},           {4, 4, "Duration :"},
    {12, 12, "Framerate :"},      {14, 14, "Bitrate :"},
    {16, 16, "Pixels/second :"},  {17, 17, "Aspect Ratio :"},
};
constexpr Field kAudio[] = {
    {23, 25, "Media Major Type :"}, {10, 10, "Audio Format :"}, {15, 15, "Bitrate :"},
    {13, 13, "Channels :"},         {8, 8, "Streams :"},        {11, 11, "Hertz :"},
};
// On this platform: the graphics stack and the distribution with its kernel.
constexpr Field kSystem[] = {
    {1, 1, "Système graphique :"},
    {3, 3, "Système d'exploitation :"},
};

} // namespace

TForm7::TForm7(QWidget* parent) : SecondaryWindow("Form7", 658, 362, parent) {
    setWindowTitle("Information sur le fichier");
    Image17 = makeBackground("Image17");
    // The group boxes only carry the panel titles; the panels show them in Label18..20.
    GroupBox1 = place(new QGroupBox("Vidéo", this), "GroupBox1", 0, 0, 0, 0);
    GroupBox2 = place(new QGroupBox("Audio", this), "GroupBox2", 0, 0, 0, 0);
    GroupBox3 = place(new QGroupBox("Système", this), "GroupBox3", 0, 0, 0, 0);
    for (QGroupBox* g : {GroupBox1, GroupBox2, GroupBox3})
        g->hide();

    // Fills one panel and gives its title label back through the reference. Rows start at 28 and
    // step by 26, so the ten video rows end at 28 + 9 * 26 + 22 = 284, inside the 294 high frame;
    // an eleventh would not fit.
    auto panel = [this](const QString& name, const QString& titleName, int x, int y, int w, int h,
                        const auto& fields, QLabel*& title) {
        auto* frame = place(new QFrame(this), name, x, y, w, h);
        frame->setFrameShape(QFrame::StyledPanel);
        title = place(new QLabel(frame), titleName, 8, 4, w - 16, 20);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        int top = 28;
        for (const Field& f : fields) {
            labels_[f.label] = place(new QLabel(QString::fromUtf8(f.caption), frame),
                                     QString("Label%1").arg(f.label), 8, top, 130, 22);
            // The width leaves an 8 pixel right margin: in the 318 wide panel the box runs from
            // 140 to 310.
            auto* e =
                place(new QLineEdit(frame), QString("Edit%1").arg(f.edit), 140, top, w - 148, 22);
            e->setReadOnly(true);
            edits_[f.edit] = e;
            top += 26;
        }
        return frame;
    };
    Image20 = panel("Image20", "Label18", 8, 8, 318, 294, kVideo, Label18);
    Image19 = panel("Image19", "Label19", 334, 8, 316, 190, kAudio, Label19);
    Image18 = panel("Image18", "Label20", 334, 206, 316, 96, kSystem, Label20);

    // These lookups must follow the three panel calls, since a number not yet filed gives null. 4
    // comes from the video table, 10 and 11 from the audio one.
    Label4 = labels_.value(4);
    Label10 = labels_.value(10);
    Label11 = labels_.value(11);

    dxButton15 = button("dxButton15", "", "", 0, 0, 0, 0);
    dxButton15->hide();
    dxButton13 = button("dxButton13", "Lire le fichier",
                        "Press \"f\" for fullscreen mode and the keyboard arrows for "
                        "forward/rewind",
                        8, 314, 200, 36);
    dxButton5 = button("dxButton5", "Fermer", "", 450, 314, 200, 36);
    connect(dxButton5, &QPushButton::clicked, this, &QDialog::close);
}

// A group box title changed while the window is closed therefore appears at the next opening; one
// changed while it is open waits until the next show event.
void TForm7::showEvent(QShowEvent* event) {
    Label18->setText(GroupBox1->title());
    Label19->setText(GroupBox2->title());
    Label20->setText(GroupBox3->title());
    SecondaryWindow::showEvent(event);
}

// Static, so the texts can be had without building a window.
vd::LanguageFallbacks TForm7::languageFallbacks() {
    return {
        {"dxButton13.Caption", "Play this file"},
        {"dxButton13.Hint",
         "Press \"f\" for fullscreen mode and the keyboard arrows for forward/rewind"},
        {"Lang_AudioCodec", "Audio codec"},
        {"Lang_VideoCodec", "Video codec"},
        {"Lang_VBR", "Variable bitrate"},
        {"Lang_FPS", "Frames per second"},
        {"Lang_Height", "Height"},
        {"Lang_Width", "Width"},
        {"Lang_Bitrate", "Bitrate"},
        {"Lang_PPS", "Pixels per second"},
        {"Lang_KO", "This parameter is not compatible with your"},
        {"Lang_OK", "This parameter is compatible with your"},
        {"Lang_BOF", "This parameter may not play well on your"},
        {"Lang_FAILED", "Unable to read this parameter"},
    };
}
