#pragma once

#include "platform/SQLiteStatementCache.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <vector>

namespace testsupport {

// The steps of the query plan of a statement as the program's connection runs it: where its
// statement cache serves the text, with the quoted texts bound as parameters, whose values the
// engine matches with a partial index's condition only outside a function's arguments. An
// EXPLAIN of the text as written can show an index the statement as run never reads.
inline QStringList planAsRun(sqlite3* file, const QString& sql)
{
    const QByteArray text = sql.toUtf8();
    QByteArray shape;
    std::vector<QByteArray> literals;
    sqlite3_stmt* plan = nullptr;
    if (platform::SQLiteStatementCache::split(text, shape, literals) &&
        sqlite3_prepare_v2(file, ("EXPLAIN QUERY PLAN " + shape).constData(), -1, &plan, nullptr) ==
            SQLITE_OK &&
        sqlite3_bind_parameter_count(plan) == int(literals.size())) {
        for (size_t i = 0; i < literals.size(); ++i)
            sqlite3_bind_text(plan, int(i) + 1, literals[i].constData(), int(literals[i].size()),
                              SQLITE_STATIC);
    } else {
        sqlite3_finalize(plan);
        plan = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(file, ("EXPLAIN QUERY PLAN " + text).constData(), -1, &plan, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(file) << "\n"
            << text.constData();
    }
    QStringList steps;
    while (plan && sqlite3_step(plan) == SQLITE_ROW)
        steps.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3))));
    sqlite3_finalize(plan);
    return steps;
}

// The same on a connection of its own to the file, read only. The functions the program's
// connection defines for its statements stand there as functions that are never called, which
// is all an explanation of a plan asks of them.
inline QStringList planAsRun(const QString& path, const QString& sql)
{
    sqlite3* file = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &file, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const auto never = [](sqlite3_context* context, int, sqlite3_value**) {
        sqlite3_result_error(context, "only explained", -1);
    };
    sqlite3_create_function_v2(file, "stored_form", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, never,
                               nullptr, nullptr, nullptr);
    const QStringList steps = planAsRun(file, sql);
    sqlite3_close(file);
    return steps;
}

} // namespace testsupport
