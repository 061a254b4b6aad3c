/*
 * Builds the program's file types and hands the same shared, read-only objects to every caller.
 */
#include "core/OVFileTypes.h"

namespace OVFileTypes {

namespace {

struct Types {
    std::shared_ptr<const platform::FileType> text, database, settings, document, lockFile, anyFile;
};

Types& types()
{
    // A function-local static, so the table exists before _Initialize fills it; until then every
    // pointer is null.
    static Types t;
    return t;
}

// Converts the Latin-1 literals into the FileType fields in order: name, extension, type, creator.
std::shared_ptr<const platform::FileType> make(const char* name, const char* extension, const char* type,
                                               const char* creator)
{
    return std::make_shared<const platform::FileType>(
        platform::FileType{QString::fromLatin1(name), QString::fromLatin1(extension),
                           QString::fromLatin1(type), QString::fromLatin1(creator)});
}

} // namespace

// Each call replaces all the objects, so callers holding the old ones keep those.
void _Initialize()
{
    auto& t = types();
    t.text = make("text", ".txt", "TEXT", "ttxt");
    t.database = make("Orvelle Database", ".xdb", "", "");
    t.settings = make("Orvelle Settings", ".xpref", "", "");
    t.document = make("Orvelle Document", ".ovdoc", "", "");
    t.lockFile = make("Orvelle Lock File", ".ovlock", "", "");
    t.anyFile = make("AnyFile", "", "????", "????");
}

std::shared_ptr<const platform::FileType> OrvelleDatabase()
{
    return types().database;
}

std::shared_ptr<const platform::FileType> OrvelleSettings()
{
    return types().settings;
}

std::shared_ptr<const platform::FileType> OrvelleLockFile()
{
    return types().lockFile;
}

} // namespace OVFileTypes
