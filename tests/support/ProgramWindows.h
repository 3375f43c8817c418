#pragma once
// Every window of the program over the test's own store, cache and helpers, with the main
// window's dialogs answered by the test.

#include "gui/app/MainWindow.h"
#include "gui/app/Windows.h"
#include "support/TestEnv.h"
#include "support/WindowAccess.h"

#include <gtest/gtest.h>
#include <memory>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <utility>

namespace vdtest {

class ProgramWindows : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString media; // the test's source files
    std::unique_ptr<Windows> windows;
    TForm1* w = nullptr;
    TForm2* progress = nullptr;
    TForm5* streams = nullptr;
    TForm8* report = nullptr;
    TForm12* picture = nullptr;
    QStringList messages;    // "title: text" of each message shown
    QStringList nextSources; // what the source dialog returns next
    QString nextOpen;        // what an open dialog returns next
    QString nextSave;        // what a save dialog returns next

    // The windows, not shown yet; a test may change any prompt afterwards.
    void makeProgramWindows() {
        ASSERT_TRUE(root.isValid());
        media = root.filePath("media");
        QDir().mkpath(media);
        qputenv("VD_STORE", root.filePath("registry.sqlite3").toUtf8());
        qputenv("XDG_CACHE_HOME", root.filePath("cache").toUtf8());
        qputenv("VD_HELPER_DIR", binDir().toUtf8());
        windows = std::make_unique<Windows>(makeWindows(vd::StartRequest{}));
        w = windows->main.get();
        progress = windows->progress.get();
        streams = windows->streams.get();
        report = windows->report.get();
        picture = windows->picture.get();
        editPrompts(*w, [this](TForm1::Prompts& p) {
            p.showMessage = [this](const QString& t, const QString& m) {
                messages << t + ": " + m;
            };
            p.askYesNo = [](const QString&, const QString&) { return false; };
            p.askOpenFiles = [this](const QString&, const QString&, const QString&) {
                return std::exchange(nextSources, {});
            };
            p.askOpenFile = [this](const QString&, const QString&, const QString&) {
                return std::exchange(nextOpen, {});
            };
            p.askSaveFile = [this](const QString&, const QString&, const QString&) {
                return std::exchange(nextSave, {});
            };
            p.chooseAudioStream = [](const QStringList&) { return QString(); };
        });
    }

    // The main window shown and started, its working folder ready.
    void showMainWindow() {
        w->show();
        w->FormActivate();
        ASSERT_TRUE(QFileInfo::exists(w->session().TempRep + "/mplayer"));
    }

    void TearDown() override {
        if (w)
            w->cz();
        w = nullptr;
        windows.reset();
    }

    // A source through the browse button, identified without a message.
    void chooseSource(const QString& file) {
        nextSources = {file};
        QTest::mouseClick(control<QPushButton>(*w, "Button1"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !w->identifying(); }, 120000));
        ASSERT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    }
};

} // namespace vdtest
