/*
 * Turns the result of the store check into the message for the user, naming the store's path and
 * the reason unless all is fine.
 */
#include "startup/StoreNotice.h"

namespace vd {

QString storeNotice(const StoreCheck& check, const QString& path) {
    const QString reason = QString::fromStdString(check.reason);
    switch (check.state) {
    case StoreCheck::State::Fine:
        return {};
    case StoreCheck::State::Replaced:
        return "The settings store " + path + " was damaged (" + reason + ").\nIt was moved to " +
               QString::fromStdString(check.movedTo) +
               " and a fresh one was made: your earlier choices are lost.";
    // Leaves the switch for the final return, which also covers a value outside the listed states,
    // so every path yields a text.
    case StoreCheck::State::Unusable:
        break;
    }
    return "The settings store " + path + " cannot be used (" + reason +
           ").\nYour choices and the progress of a batch will not be kept, and no batch can run.";
}

} // namespace vd
