#include "support/RepeatedWallPass.h"

#include <ctime>
#include <dlfcn.h>

namespace {

testsupport::WallPass& chosen()
{
    static testsupport::WallPass pass = testsupport::WallPass::Library;
    return pass;
}

using MakeTime = std::time_t (*)(std::tm*);

MakeTime libraryMakeTime()
{
    static const auto real = reinterpret_cast<MakeTime>(::dlsym(RTLD_NEXT, "mktime"));
    return real;
}

long offsetAt(std::time_t moment)
{
    std::tm parts{};
    ::localtime_r(&moment, &parts);
    return parts.tm_gmtoff;
}

// The chosen pass of the wall time the fields name, when two moments with its DST flag (or
// either flag, unasked) show it; -1 otherwise.
std::time_t chosenPass(const std::tm& fields)
{
    std::tm wallFields = fields;
    // The wall time counted as UTC, its fields brought into range as mktime brings them.
    const std::time_t wall = ::timegm(&wallFields);
    constexpr std::time_t kDay = 86'400;
    std::time_t found[2] = {-1, -1};
    int count = 0;
    for (const long offset : {offsetAt(wall - kDay), offsetAt(wall + kDay)}) {
        const std::time_t moment = wall - offset;
        std::tm parts{};
        ::localtime_r(&moment, &parts);
        if (parts.tm_gmtoff != offset ||
            (fields.tm_isdst >= 0 && (parts.tm_isdst > 0) != (fields.tm_isdst > 0)))
            continue;
        if (count == 0 || found[0] != moment)
            found[count++] = moment;
    }
    if (count < 2)
        return -1;
    const bool firstEarlier = found[0] < found[1];
    return chosen() == testsupport::WallPass::First ? (firstEarlier ? found[0] : found[1])
                                                    : (firstEarlier ? found[1] : found[0]);
}

} // namespace

// Takes the place of the C library's for the whole test program, Qt's calls included.
extern "C" std::time_t mktime(std::tm* fields)
{
    if (chosen() != testsupport::WallPass::Library && fields) {
        const std::time_t moment = chosenPass(*fields);
        if (moment != -1) {
            ::localtime_r(&moment, fields);
            return moment;
        }
    }
    return libraryMakeTime()(fields);
}

namespace testsupport {

ChosenWallPass::ChosenWallPass(WallPass pass) : myOld(chosen())
{
    chosen() = pass;
}

ChosenWallPass::~ChosenWallPass()
{
    chosen() = myOld;
}

} // namespace testsupport
