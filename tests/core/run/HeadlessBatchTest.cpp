#include "workbench/HeadlessBatch.h"

#include <gtest/gtest.h>

namespace {

using vd::Problem;
using vd::ProblemKind;

// The headless run words a problem by its kind, never by what its words begin with.
TEST(HeadlessBatch, ProblemsAreWordedByTheirKind) {
    const QString refusedLine =
        "Invalid task line: field F5.14: the frame rate to force is not one from 1 to 120\n"
        "/v/a.avi,/o/a.avi,12-44100";
    const struct {
        Problem problem;
        QString listText, reason;
    } rows[] = {
        {{ProblemKind::TaskLineRefused, refusedLine},
         refusedLine,
         "invalid task line 3 (field F5.14: the frame rate to force is not one from 1 to 120)"},
        {{ProblemKind::FileUnreadable, "Cannot open /l.kbe: No such file"},
         "Cannot read the task list /l.kbe: Cannot open /l.kbe: No such file",
         "Cannot open /l.kbe: No such file"},
        // Words that look like a refused line are kept when the kind is another.
        {{ProblemKind::TaskCannotStart,
          "Invalid task line: the destination folder does not exist: /x\nmore"},
         "Invalid task line: the destination folder does not exist: /x\nmore",
         "Invalid task line: the destination folder does not exist: /x"},
        {{ProblemKind::TaskCannotStart,
          "The disk is full: 20 MB free for /o/a.avi, about 33 MB needed."},
         "The disk is full: 20 MB free for /o/a.avi, about 33 MB needed.",
         "The disk is full: 20 MB free for /o/a.avi, about 33 MB needed."},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.problem.words.toStdString());
        EXPECT_EQ(vd::taskListProblemText(r.problem, "/l.kbe"), r.listText);
        EXPECT_EQ(vd::notStartedReason(r.problem, 3), r.reason);
    }
}

} // namespace

namespace {

// The live line takes what is known: the speed panel as shown, the time after its arrow.
TEST(HeadlessBatch, LiveProgressLine) {
    EXPECT_EQ(vd::liveProgressLine(1, 3, 0, "", ""), "Task 1/3    0%");
    EXPECT_EQ(
        vd::liveProgressLine(2, 3, 42, "Speed: 85.5 fps", "Estimated time remaining --> 12 s"),
        "Task 2/3   42%  Speed: 85.5 fps  12 s left");
    EXPECT_EQ(vd::liveProgressLine(3, 3, 100, "", "Estimated time remaining --> 1 h 2 m"),
              "Task 3/3  100%  1 h 2 m left");
}

} // namespace
