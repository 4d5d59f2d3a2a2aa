#pragma once
// Scenario scripts: one command a line, run in order by the scenario runner.
//   drag SLOT X Y      press on tray slot SLOT, move until the held piece's centre cell is
//                      board cell (X, Y), release
//   press X Y          press at world point (X, Y)
//   move X Y           move the held pointer to world point (X, Y)
//   release            release the pointer where it is
//   frames N           let N frames pass
//   advance SECONDS    one frame that takes SECONDS (decimals allowed, at most 366 days): the
//                      frame time and the program's clock move on together
//   focus lost | focus gained
//   ad show KEY        asks the ad helper to show the fullscreen unit that the configuration
//                      file names under KEY (such as APPLOVIN_REWARDED_CNTU), as the game would
//   ad close | ad click   a tap on the ad screen's close button or its click target
//   sound on|off       the global sound switch (SoundManager::SetSoundEnabled), as settings set it
//   haptics on|off     the global haptics switch (Haptics::SetEnabled)
//   wait WHAT [SECONDS]  frames pass until WHAT holds, at most SECONDS of frame time (default
//                      60; a wait that runs out is said on stderr): `over` the game is over,
//                      `prompt` the continue countdown runs, `menu` the game-over menu shows,
//                      `tray` a new game's tray can be picked up, `ad` an ad screen shows,
//                      `no-ad` none shows, `popup` an SDK popup shows, `no-popup` none is up
//                      (nor closing), `dialog` an outside-service dialog shows, `no-dialog`
//                      none shows, `banner` a banner ad shows
//   tap WHAT           press and release at the centre of a tap area of the game-over screen:
//                      `continue` or `no-thanks` (the continue prompt), `menu` (a new game),
//                      `bonus` (the bonus experience slider)
//   button N           press and release at the centre of button N (0-based, in layout order)
//                      of the dialog on screen: the topmost outside-service dialog (consent
//                      form, review dialog) when one is up, else the SDK popup
//   type TEXT          a tap on the popup's input field, then TEXT (the rest of the line, its
//                      spaces kept) typed into it
//   swipe DIR AREA     a swipe up|down|left|right across the popup layer's code area
//                      internal|public (the developer menus' codes)
//   hold AREA SECONDS  a press held SECONDS of frame time on the popup layer's long-press area
//                      (`long-press`) or a code area, then released
//   show WHAT          what the settings menu and the app's rating moment call: `legal` the
//                      legal dialog, `rate` the rating prompt, `support` the support popup
//   banner click       a tap on the banner ad on the screen (stops the run when none shows)
//   window WxH         the screen becomes W x H pixels from the next frame, as a resized
//                      window (the safe area stays, clipped to the new screen)
//   safe-area TOP BOTTOM  the top and bottom TOP and BOTTOM pixels of the screen are not safe
//                      (a notch, a navigation bar); `safe-area 0 0` gives the whole screen
//   dump               prints the state as --dump-state does, as one line, at this point
//   quit               the app quits at once, keeping its focus (a script that runs out of
//                      commands closes as the frame loop does: focus lost, then quit)
// Blank lines and lines starting with '#' are ignored. Parsing stops at the first bad line.
// A command that cannot run (a tray slot, a button or an input field that is not there) stops
// the run with an error naming its line.
#include <string>
#include <vector>

namespace App {

struct ScenarioCommand {
  enum class Kind { Drag, Press, Move, Release, Frames, Advance, FocusLost, FocusGained, AdShow, AdClose, AdClick, Sound, Haptics, Wait, Tap,
                    Button, Type, Swipe, Hold, Show, BannerClick, Window, SafeArea, Dump, Quit };
  Kind kind = Kind::Frames;
  int line = 0;            // 1-based line number in the script
  std::string text;        // the line as written
  int slot = 0;            // drag
  int cellX = 0, cellY = 0;  // drag
  float x = 0, y = 0;      // press, move; swipe (its unit direction)
  int button = 0;          // button
  int width = 0, height = 0;  // window; safe-area (top and bottom insets)
  long long frames = 0;    // frames
  float seconds = 0;       // advance; wait (its bound)
  std::string key;         // ad show; what a wait waits for; what a tap taps; swipe and hold
                           // (the area); show (what); type (the text)
  bool on = false;         // sound, haptics
};

// The longest span one `advance` takes; frame time is single precision, so a longer step
// would lose whole seconds.
inline constexpr float kMaxAdvanceSeconds = 366.0f * 86'400.0f;
// The longest `hold`: its frames are stepped one by one.
inline constexpr float kMaxHoldSeconds = 600.0f;
// The default and the largest bound of one `wait`: frames are stepped one by one.
inline constexpr float kDefaultWaitSeconds = 60.0f;
inline constexpr float kMaxWaitSeconds = 3600.0f;

struct ScenarioScript {
  std::vector<ScenarioCommand> commands;
  std::string error;  // "line N: ..." when the script is malformed

  static ScenarioScript Parse(const std::string& text);
  // The file's commands; an error naming the file when it is a folder or cannot be read.
  static ScenarioScript Load(const std::string& path);
};

}  // namespace App
