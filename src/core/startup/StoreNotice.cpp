/*
 * Turns the result of a store check into a message for the user, either as a full Problem or as
 * its words alone. A store in order gives no message; a replaced one and an unusable one each get
 * their own text and key.
 */
#include "startup/StoreNotice.h"

namespace vd {

std::optional<Problem> storeNoticeProblem(const StoreCheck& check, const QString& path) {
    const QString reason = QString::fromStdString(check.reason);
    switch (check.state) {
    case StoreCheck::State::Fine:
        return std::nullopt;
    // movedTo is read in this case only; the arguments follow the order in which the sentence uses
    // them.
    case StoreCheck::State::Replaced: {
        const QString movedTo = QString::fromStdString(check.movedTo);
        return Problem{ProblemKind::FileUnreadable,
                       "The settings store " + path + " was damaged (" + reason +
                           ").\nIt was moved to " + movedTo +
                           " and a fresh one was made: your earlier choices are lost.",
                       "Lang_StoreReplaced",
                       {path, reason, movedTo}};
    }
    case StoreCheck::State::Unusable:
        // Leaves the switch for the return below it, which gives the function a result on every
        // path.
        break;
    }
    return Problem{ProblemKind::StoreNotPrivate,
                   "The settings store " + path + " cannot be used (" + reason +
                       ").\nYour choices and the progress of a batch will not be kept, and no "
                       "batch can run.",
                   "Lang_StoreUnusable",
                   {path, reason}};
}

QString storeNotice(const StoreCheck& check, const QString& path) {
    const std::optional<Problem> notice = storeNoticeProblem(check, path);
    return notice ? notice->words : QString();
}

} // namespace vd
