#pragma once

namespace testsupport {

// Which moment the C library's mktime gives for a wall time that local time shows twice with the
// same DST flag (a zone that moved its standard offset back). The library takes the pass of the
// offset it gave last, so that the pass Qt 6.4 makes of a local date in that hour depends on
// what was converted before: a test that holds the choice fixed sees every conversion the
// program leaves to it, rather than the one the last conversion happened to favour.
enum class WallPass { Library, First, Second };

// While it lives, mktime in this test program gives the chosen pass for such wall times (and
// whatever the library gives for every other).
class ChosenWallPass final {
public:
    explicit ChosenWallPass(WallPass pass);
    ~ChosenWallPass();
    ChosenWallPass(const ChosenWallPass&) = delete;
    ChosenWallPass& operator=(const ChosenWallPass&) = delete;

private:
    WallPass myOld;
};

} // namespace testsupport
