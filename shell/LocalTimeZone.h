#pragma once

// The C library's local time reads the zone file at every conversion while TZ is unset; named
// in TZ, the file is read once. Pinning the zone this way costs noticing a change of the
// system's zone while the program runs: the new zone applies from the next launch.
namespace LocalTimeZone {

// Sets TZ to ":/etc/localtime" when it is unset and that file exists; a TZ that is set, even
// empty, stays as it is. Call first thing in main(), before Qt or the C library read the zone.
void pinSystemZone();

} // namespace LocalTimeZone
