#pragma once

#include <QString>
#include <memory>

class HMSession;
class HMTagsModel;
class HMTimeSlicesModel;
class HMTimeTagsModel;
class HMViewItemsModel;
class HMViewsModel;
class OVDatabase;
class OVModel;
class TimeSliceNotesModel;

// The data registry: the one connection to the data file, the one session and one model for
// each table of the file. Each is made on its first request and kept until releaseAll, so no
// caller ever builds one itself.
//
// Every accessor but Database follows one rule: the object is stored only once its
// constructor has returned; an exception of the constructor reaches the caller and leaves
// the slot empty, so the next request tries again.
namespace Models {

// The data file: the application's name with the database file type's extension
// ("Hourmark.xdb"), directly in the data folder. Raises when the folder or the file type is
// not available.
QString dataFilePath();

// The connection to the data file, opened (or created) on the first call, which makes every
// table of the file, the reports' two among them, whichever part of the program asks first:
// a new file gets every table at once, and an existing one is written to only once all of
// them are found in it; then the tag of interruptions is marked where the file does not mark
// it yet (HMTagsTable::markInterruptionTag). Nil when the file can be neither opened nor created
// (dataFileProblem says why), the file then left byte for byte as it was; the next call tries again.
std::shared_ptr<OVDatabase> Database();
// The connection when the data file has been opened, else null; nothing is opened. For work
// that writes only to a file in use, such as a timer's, which must not open it for nothing.
std::shared_ptr<OVDatabase> DatabaseIfOpen();
// "The data file <path> could not be opened: <cause>." for the last call of Database that
// failed; empty once the file is open.
QString dataFileProblem();
// Lets go of the data file for good, before it is moved away (the uninstall): the connection
// closes, which leaves what its write-ahead log held in the file itself, and every later
// statement fails instead of writing into the file wherever it has gone. Nothing when the
// file was never opened.
void closeDataFile();

// The session. It is declared here so that every part of the program reaches it through the
// registry, but it is defined beside HMSession (tracking/HMSession*.cpp), which makes it with
// detail::madeOnce(detail::sessionSlot(), ...). Nothing in the registry itself calls it.
std::shared_ptr<HMSession> Session();
// The session when it has been made, else null; nothing is made. For quitting, which must not
// open the data file only to find nothing running.
std::shared_ptr<HMSession> SessionIfMade();

std::shared_ptr<HMTagsModel> TagsModel();
std::shared_ptr<HMViewsModel> ViewsModel();
std::shared_ptr<HMViewItemsModel> ViewItemsModel();
std::shared_ptr<HMTimeSlicesModel> TimeSlicesModel();
std::shared_ptr<HMTimeTagsModel> TimeTagsModel();
std::shared_ptr<TimeSliceNotesModel> TimeSliceNotes();

// The models of the reports and their tags make report records, which only the reports floor
// knows: it defines Models::ReportsModel and Models::ReportTagsModel beside those models and
// keeps them in the registry's slots (detail::reportsSlot, detail::reportTagsSlot), so that
// they are released in their places of the order below.

// Drops every object, in the order the program has always released them at exit: the
// database, the reports, the report tags, the session, then the models of tags, notes,
// slices, time tags, view items and views. Each model is taken off the bus and detached from
// its table first, so a record that outlives it broadcasts to nobody. Tests call it to start
// over with another data file.
void releaseAll();

namespace detail {

// The accessor rule: the object in the slot, else a new one from make, stored only once
// make has returned. A model whose making opens the data file is made a second time by the
// opening, which makes every model and works on them: the one the opening stored stays.
template <typename T, typename Make> std::shared_ptr<T> madeOnce(std::shared_ptr<T>& slot, Make&& make)
{
    if (!slot) {
        std::shared_ptr<T> made = make();
        if (!slot)
            slot = std::move(made);
    }
    return slot;
}

// Where Session keeps the one session; releaseAll empties it in its turn.
std::shared_ptr<HMSession>& sessionSlot();
// Where the reports floor keeps the models of "reports" and "report_tags"; releaseAll
// empties them in their turn.
std::shared_ptr<OVModel>& reportsSlot();
std::shared_ptr<OVModel>& reportTagsSlot();

} // namespace detail

} // namespace Models
