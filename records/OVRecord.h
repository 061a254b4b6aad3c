#pragma once

#include "platform/TextDictionary.h"
#include "platform/XmlDocument.h"

#include <QString>
#include <QVariant>
#include <memory>

class OVTable;

// One row of one table, held as column name to value. Reads are served from the held
// values; the row is read with one SELECT when a valid column is not held yet, written back
// with INSERT or UPDATE of every held value, and removed with DELETE.
//
// Texts are held in their stored form: a text holding a NUL byte (or looking like an
// encoding) is NUL-encoded by setField and decoded by field.
//
// A new record holds every column as nil, then what setDefaultValues sets. C++ cannot reach
// a subclass's hook while the base is being built, so the defaults are set on the record's
// first use (any operation below, or heldValues); a subclass constructor that sets fields
// itself therefore sets them over its defaults, as it should. Records are held by shared_ptr
// and keep their table alive.
class OVRecord : public std::enable_shared_from_this<OVRecord> {
public:
    explicit OVRecord(std::shared_ptr<OVTable> table);
    // A record of a stored row already read (a row of a selection): it holds the row's values
    // as given, in their stored form and key included, takes no defaults and exists. A column
    // the row lacks is read from the file on its first use, as for a record read by id.
    OVRecord(std::shared_ptr<OVTable> table, platform::TextDictionary row);
    virtual ~OVRecord();
    OVRecord(const OVRecord&) = delete;
    OVRecord& operator=(const OVRecord&) = delete;

    // A new, unsaved record of the same table holding copies of every non-key value.
    virtual std::shared_ptr<OVRecord> clone();
    // Deletes the row when it exists. The record keeps its values and still answers exists.
    virtual void deleteRecord();
    virtual void edit();
    virtual bool exists();
    // Holds a value for a column (texts encoded); nothing is written until save.
    virtual void setField(const QString& name, const QVariant& value);
    // The held value (texts decoded), loading the row when the column is not held; nil for
    // an empty name.
    virtual QVariant field(const QString& name);
    // The key when the row exists, else -1.
    virtual int id();
    // Binds the record to the row with that key and loads it when the key differs.
    virtual void setId(int key);
    virtual QString pkName();
    // Drops every held value but the key and reads the row again.
    virtual void reload();
    // UPDATE when the row exists, else INSERT and hold the new key. An UPDATE that finds no
    // row raises, so a save that stored nothing is never taken for one that did.
    virtual void save();
    // The named columns (split at ",", nothing trimmed) as one tab-separated line; with an
    // empty list every held value, key included, in its stored form.
    virtual QString toText(const QString& columns);
    // The row as a new element of the document, not yet attached, named after the table: the
    // key as an attribute, every other held column as a child element with its stored text.
    virtual platform::XmlNode toXML(platform::XmlDocument& document);
    virtual bool validField(const QString& name);

    // The existence state: -1 new, 0 undecided (exists settles it), 1 the row exists.
    int mayExist = -1;
    // The table of the row.
    std::shared_ptr<OVTable> table;
    // Column name to held value; the database writes these entries.
    platform::TextDictionary& heldValues();

protected:
    // For record sets, which hold nothing and answer from their cursor.
    OVRecord();

    // Hooks for the subclass; unanswered they do nothing.
    virtual void editMe() {}
    virtual void setDefaultValues() {}

    // Runs setDefaultValues once, on the first use of a new record.
    void settle();

private:
    // The table, or NilObjectException for a record set that was never bound to one.
    OVTable& owner() const;
    void load();
    void loadNew();
    void loadStored();

    platform::TextDictionary values;
    bool myDefaultsPending = false;
};
