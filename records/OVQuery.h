#pragma once

#include "platform/TextDictionary.h"

#include <QString>
#include <QVariant>

class OVDatabase;
class OVTable;

// A set of column-equals-value conditions, all of which a row must meet.
class OVQuery {
public:
    OVQuery();
    virtual ~OVQuery();

    // The condition of a column; a later value for the same column (in any letter case)
    // replaces it.
    virtual void setWhere(const QString& column, const QVariant& value);
    // SELECT * FROM <table> WHERE <column> = '<literal>' AND ...; every column must be one of
    // the table's. Without a condition the text ends in " WHERE ", which the engine refuses.
    virtual QString queryString(OVTable& table) const;

    platform::TextDictionary myParams;

private:
    QString generateWhereClause(OVDatabase& database) const;
};
