#pragma once
// SIGTERM, SIGINT and SIGHUP close the program the way "Quit" does: the handler only writes
// a byte; the window thread reads it and closes the main window, which ends the run.

#include <memory>
#include <QSocketNotifier>

class TForm1;

namespace vd {

// Installs the handlers for as long as the returned notifier lives; null when no pipe could
// be made (the signals then end the program as they would by default).
std::unique_ptr<QSocketNotifier> closeOnStopSignals(TForm1& window);

} // namespace vd
