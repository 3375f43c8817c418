#pragma once
// Every window of the program, made and wired as the program starts them; the tests build
// exactly the same set.

#include "gui/app/InterfaceLanguage.h"
#include "startup/CommandLine.h"

#include <memory>

class TForm1;
class TForm2;
class TForm5;
class TForm6;
class TForm7;
class TForm8;
class TForm12;

namespace vd {
class Session;
}

// The windows the graphics switch changes; none owned.
struct PictureWindows {
    vd::Session* session;
    TForm1* main;
    TForm2* progress;
    TForm5* streams;
    TForm6* help;
    TForm7* fileInfo;
    TForm8* report;
};

struct Windows {
    Windows();
    Windows(Windows&&) noexcept;
    // Member-wise assignment would replace the session under living windows.
    Windows& operator=(Windows&&) = delete;
    ~Windows();

    // Destroyed in reverse order: the main window first, as it refers to the others, and
    // the session they all share last.
    std::unique_ptr<vd::Session> session;
    std::unique_ptr<TForm2> progress;
    std::unique_ptr<TForm6> help;
    std::unique_ptr<TForm7> fileInfo;
    std::unique_ptr<TForm5> streams;
    std::unique_ptr<TForm8> report;
    std::unique_ptr<TForm12> picture;
    std::unique_ptr<TForm1> main;

    // All of them, for the language pass.
    LanguageWindows forLanguage() const;
    PictureWindows forPictures() const;
};

// Every window's background pictures and the colours under them, for the graphics switch.
void showPictures(const PictureWindows& windows, bool on);

// The main window for `request`, then the others, wired to it.
Windows makeWindows(const vd::StartRequest& request);

// The stored interface language over all windows, English when its file is missing. Left
// out when the start ended in the main window's creation (play only, no working folder).
void applyStartLanguage(Windows& windows);
