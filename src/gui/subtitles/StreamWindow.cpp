#include "gui/subtitles/StreamWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

TForm5::TForm5(QWidget* parent) : SecondaryWindow("Form5", 296, 266, parent) {
    Image1 = makeBackground("Image1");
    Label27 = label("Label27", "Choisissez le flux audio à encoder", 16, 16, 264, 24);
    Label1 = label("Label1", "Choisissez le sous-titre à utiliser", 16, 16, 264, 24);
    Label1->hide();
    setWindowTitle(Label27->text());
    ListBox1 = place(new QListWidget(this), "ListBox1", 16, 48, 257, 121);
    ListBox2 = place(new QListWidget(this), "ListBox2", 16, 48, 257, 121);
    ListBox3 = place(new QListWidget(this), "ListBox3", 16, 48, 257, 121);
    ListBox2->hide();
    ListBox3->hide();
    dxButton1 = button("dxButton1", "Valider", "", 16, 179, 257, 32);
    dxButton1->setEnabled(false);
    dxButton2 = button("dxButton2", "Valider", "", 16, 179, 257, 32);
    dxButton2->setEnabled(false);
    dxButton2->hide();
    dxButton3 = button("dxButton3", "Apply", "", 16, 103, 257, 32);
    dxButton3->hide();

    Label11 = label("Label11", "Choose your subtitles font :", 16, 191, 257, 20);
    Edit1 = place(new QLineEdit(this), "Edit1", 16, 210, 225, 24);
    Edit1->setReadOnly(true);
    dxButton5 = button("dxButton5", "...", "", 245, 204, 28, 30);
    Label12 = label("Label12", "Size:", 16, 244, 40, 20);
    ComboBox3 = place(new QComboBox(this), "ComboBox3", 56, 242, 70, 24);
    ComboBox3->addItems({"1", "2", "3", "4", "5", "6", "7", "8", "9", "auto"});
    Label2 = label("Label2", "CP:", 140, 244, 30, 20);
    ComboBox2 = place(new QComboBox(this), "ComboBox2", 170, 242, 103, 24);
    ComboBox2->addItems(codePages());
    for (QWidget* w : std::initializer_list<QWidget*>{Label11, Edit1, dxButton5, Label12, ComboBox3,
                                                      Label2, ComboBox2})
        w->hide();

    Timer1 = timer("Timer1", 800);
    Timer1->setSingleShot(false);
}

QStringList TForm5::codePages() {
    return {"cp437",      "cp737",      "cp850",      "cp852",       "cp855",      "cp857",
            "cp866",      "cp874",      "cp932",      "cp936",       "cp942",      "cp949",
            "cp950",      "cp1250",     "cp1251",     "cp1252",      "cp1253",     "cp1254",
            "cp1255",     "cp1255-i",   "cp1256",     "cp1257",      "cp1258",     "cp1259",
            "cp1381",     "iso8859-1",  "iso8859-2",  "iso8859-3",   "iso8859-4",  "iso8859-5",
            "iso8859-6",  "iso8859-7",  "iso8859-8",  "iso8859-8-i", "iso8859-9",  "iso8859-10",
            "iso8859-11", "iso8859-12", "iso8859-13", "iso8859-14",  "iso8859-15", "latin1",
            "latin2",     "unicode",    "utf8"};
}

vd::LanguageFallbacks TForm5::languageFallbacks() {
    return {
        {"Label1.Caption", "Select the subtitle you want to use"},
        {"dxButton2.Caption", "Apply"},
        {"dxButton2.Hint", "Use the selected subtitle"},
        {"dxButton3.Hint", "Keep these font settings"},
    };
}

QString TForm5::chooseAudio(const QStringList& entries) {
    if (entries.isEmpty())
        return {};
    const QList<QWidget*> others{dxButton2, dxButton3, Label1, ListBox2, ListBox3,  Edit1,
                                 dxButton5, Label12,   Label2, Label11,  ComboBox3, ComboBox2};
    for (QWidget* w : others)
        w->hide();
    ListBox1->show();
    dxButton1->show();
    Label27->show();
    dxButton2->move(dxButton2->x(), 179);
    setFixedSize(296, 266);
    setWindowTitle(Label27->text());
    if (ListBox1->count() != entries.size()) {
        ListBox1->clear();
        ListBox1->addItems(entries);
    }
    dxButton1->setEnabled(ListBox1->currentRow() >= 0);

    QString chosen;
    const auto selected = connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] {
        dxButton1->setEnabled(!ListBox1->selectedItems().isEmpty());
    });
    const auto applied = connect(dxButton1, &QPushButton::clicked, this, [this, &chosen] {
        if (const QListWidgetItem* item = ListBox1->currentItem())
            chosen = item->text();
        close();
    });
    exec();
    disconnect(selected);
    disconnect(applied);
    return chosen;
}
