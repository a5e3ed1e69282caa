#pragma once

namespace app {

// The installed launcher starts the program with ODELANE_LAUNCH_ERROR naming what went wrong
// when it could not prepare the user's copy of the anthology (no home folder, a folder it
// cannot make), so that a start from the desktop menu shows the failure too. Shows that
// message in the error box and returns the status to end with; returns 0 when there is none
// and start-up goes on. Needs the application object, and loads nothing.
int reportLaunchError();

} // namespace app
