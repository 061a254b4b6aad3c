#pragma once

struct AppServices;

namespace CompositionRoot {

// The board's items (HMTagInfo) as the records the view items table makes: only the tag
// board's floor knows them. The launch registers them before anything reads a row.
void registerViewItemMaker();

// The parts of the program above the shell hand the application what it calls in them, and
// fill the hooks that the floors below declare for them.
//
// Required hooks raise NilObjectException naming themselves while empty: the board's record
// maker (HMViewItemsTable), the editors of slices and reports (HMTimeSliceRecord,
// HMReportRecord) and the settings the session reads (HMSessionHooks; read as off, a sleeping
// computer's time would go on counting). Every other hook, while empty, does a least that
// loses no data, and its floor's tests run on that least: a question nobody can answer counts
// as cancelled, no window comes forward, the save question is a plain message, a list loads
// without its busy sheet, no quit counts as forced, the online checks see no network and show
// their alerts as plain windows, and the old-tag remover's command and the command of an empty
// application service stay disabled.
//
// The sheets' hooks are filled beside this file (SheetsInstall), which installServices calls.
// Filled elsewhere, each for its reason:
// - by the windows that offer themselves (TagsFloater::install,
//   ReportsWindow::installAsReportEditor), which installServices calls too, as their own tests
//   do;
// - the slice editor, by the session while it exists (HMSession): both stand on the tracking
//   floor, and every entry point that makes a session, tests and benches too, needs it;
// - the store of the display preferences, by the display-preferences model when it is made
//   (OVModelGlobals), whoever makes it;
// - the alive mark and the running starts, by the application at Open (App): the mark lies
//   beside the crash tracker, which Open makes once no other copy runs, and a mark that
//   cannot be made leaves them empty.
void installServices(AppServices& services);

} // namespace CompositionRoot
