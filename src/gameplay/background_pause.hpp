#pragma once
/// What the game does when the platform sends it to the background (the page hidden by an app
/// switch, the screen going off, a call): a level being driven, with no failed or complete
/// overlay and no engine panel up, goes to its pause panel as the pause button does. Nothing
/// else changes state, and coming back changes nothing: a paused level stays paused until the
/// player resumes it.

namespace busline {

/// Pauses the level being driven, as above; true when it did.
bool pause_in_background();

}  // namespace busline
