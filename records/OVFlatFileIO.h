#pragma once

#include "platform/TextDictionary.h"
#include "records/OVIOManager.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <mutex>
#include <optional>

// Keeps a model's keys and values in one settings file: for each key a key line and a value
// line, both in the newline encoding so that each takes exactly one line, as UTF-8, in the
// order the model lists its keys. The file is read once, when the back end is attached to
// its model, and rewritten whole at every save, through a temporary file that replaces it in
// one step, so a crash or a full disk leaves the old file or the new one and never a torn
// one.
//
// A file that exists but cannot be read whole (no permission, a folder, a named pipe, a link to
// a device, damaged bytes, no bytes, a line past kMaxLineBytes, more than kMaxFileBytes) is never written
// over: it is kept as "<name> (damaged <date>).<extension>" beside itself, whatever could be read is loaded
// and at once written to a new file of the old name, and the log says so. When it cannot be kept aside, or
// the new file cannot be written, it stays as it is and saves fail until it reads again.
//
// An empty file counts as damaged: the program writes none. A model without entries takes the
// file away instead, which reads back as the same empty model.
//
// What is written reads back whole: an entry whose line would pass kMaxLineBytes is left out
// of the file, and the log says so once.
class OVFlatFileIO final : public OVIOManager {
public:
    // The longest key or value line that is read, in bytes. Every setting the program keeps is
    // a number, a flag, a name, an address or a path (4096 bytes at most), so this is room to
    // spare; a longer line is damage or a hand edit gone wrong, and its entry is left out, as
    // a line that is not text is, so the setting keeps its default. Held, such values made
    // every save of the file, and so the start and the quit, take seconds.
    static constexpr qsizetype kMaxLineBytes = 16 * 1024;
    // The most of a file that is read: room for 256 lines at the bound, far more than any of
    // the program's settings files holds. What lies past it is damage, and reading it could
    // cost the launch any time and memory.
    static constexpr qsizetype kMaxFileBytes = 256 * kMaxLineBytes;

    // Reads nothing yet: the file is read when the back end is given to its model.
    explicit OVFlatFileIO(const QString& file);
    ~OVFlatFileIO() override;
    OVFlatFileIO(const OVFlatFileIO&) = delete;
    OVFlatFileIO& operator=(const OVFlatFileIO&) = delete;

    QString file() const { return myFile; }
    // An empty path is a nil file and raises NilObjectException.
    void setFile(const QString& file);

    // Keeps the model; when the file exists, loads it into the model, merging: keys the
    // file lacks keep their values. A missing file is created by the first save.
    void setModel(OVModel* model) override;
    OVModel* model() const override { return myModel; }
    // Rewrites the file and answers true. A failure is logged at its level and answers false;
    // the model is then marked modified, since its cache holds changes the file lacks.
    bool save() override;
    // The same, with a failure passed to the caller.
    void saveOrRaise();
    void destroy() override { setModel(nullptr); }
    // Reads the whole file into the model, then clears the model's modified flag. A file
    // whose line ends are all CR LF reads as if they were LF.
    void loadAllValues() override;
    // Sets one loaded pair on the model, both texts newline-decoded.
    void keyloaded(const QString& key, const QVariant& value);

    // Records need no keys of their own here: a key the model lacks reads as nil.
    void setKey(const QVariant&, const QVariant&) override {}
    QVariant Key(const QVariant&) override { return {}; }
    void loadValue(const QVariant&) override {}
    std::shared_ptr<OVRecordSet> query(const QString&) override { return nullptr; }
    // What the file held when it was last read, kept aside or not.
    bool heldWhenRead(const QString& key) const override { return myReadKeys.hasKey(key); }
    // Kept for callers that set it; every save writes the file regardless.
    void setMaximumSaveFrequency(double seconds) { myMaxSaveFrequency = seconds; }

private:
    void readFromFile();
    // wasRead: the file's bytes could be read, so it may stay where it is while a copy of it
    // is kept aside.
    void keepAside(const QString& problem, bool wasRead);
    // Every road of a save goes through here; one that lands ends the failure told.
    void writeToFile();
    // Answers whether the failure of a save is to be told: not when the last one told had the
    // same cause and no save has landed since.
    bool isNewFailure(const std::exception_ptr& failure);
    // The model's entries, safely; raises platform::IOException. Answers whether a file holds
    // them now: a model without entries leaves none.
    bool writeModel();
    [[noreturn]] void raiseSaveError(const QString& message) const;

    QString myFile;
    OVModel* myModel = nullptr;
    std::mutex myCriticalSection;
    double myMaxSaveFrequency = 0;
    // The file could not be read nor moved aside; a save would destroy what it holds.
    bool myKeptFromSaving = false;
    // The cause of the last failed save told, until a save lands.
    std::optional<QString> myToldFailure;
    // The keys whose entries were left out for their length, each told once.
    QStringList myRefusedKeys;
    // The keys the last read loaded, compared as the model compares them.
    platform::TextDictionary myReadKeys;
};
