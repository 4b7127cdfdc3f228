// tessera: the game client. With a window it draws the world and the sign-in screen; with
// --headless it runs the same client without one (demos, scripts, tests).
#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include <SDL.h>

#include "data/ContentPaths.hpp"
#include "engine/Audio.hpp"
#include "frontend/ClientView.hpp"
#include "frontend/FrontendApp.hpp"
#include "frontend/IdleFrameGovernor.hpp"
#include "frontend/InventoryPlayTest.hpp"
#include "frontend/MarketPlayTest.hpp"
#include "frontend/MixerAudioBackend.hpp"
#include "frontend/ScriptedInput.hpp"
#include "frontend/SkillPlayTest.hpp"
#include "frontend/ServerListPlayTest.hpp"
#include "frontend/SocialPlayTest.hpp"
#include "frontend/TradePlayTest.hpp"
#include "frontend/WindowPlayTest.hpp"
#include "player/Player.hpp"
#include "world/MovementManager.hpp"
#include "ui/RecordingClientTransport.hpp"
#include "net/NetworkAuthenticatorMMO.hpp"
#include "net/UILogin.hpp"
#include "platform/SharedSecrets.hpp"
#include "ui/ClientApp.hpp"
#include "ui/DemoScript.hpp"
#include "ui/HeadlessSession.hpp"

namespace {

// Turns the command line into Args and ClientOptions, builds one ClientApp from them and drives it
// either in a fixed-step headless loop or from the frame callback of a window. The signal handlers
// just set atomic flags, which the loops poll, so a stop request lets the current tick or frame
// end and the closing code still run. In the window, the test drivers get a call before and
// another after the view's frame, and the driver that ran decides the exit code. The functions
// here return 0 for success, 1 for a failed session or test, 2 for options that do not fit
// together or a window that does not open, and 3 for a failed input script.
std::atomic<bool> stopRequested{false};
extern "C" void RequestStop(int) { stopRequested.store(true); }
// A script driving the window (a window test) asks for a screenshot at the moment it wants.
std::atomic<bool> screenshotRequested{false};
// The frame callback swaps this flag back to false, so several signals between two frames make one
// screenshot.
extern "C" void RequestScreenshotSignal(int) { screenshotRequested.store(true); }

// The empty braces zero sa_flags, so the handlers stay installed after the first signal and no
// signal is blocked beyond the one being handled.
void InstallSignals() {
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  struct sigaction shot {};
  shot.sa_handler = RequestScreenshotSignal;
  sigemptyset(&shot.sa_mask);
  sigaction(SIGUSR1, &shot, nullptr);
  // With the signal ignored, writing to a connection the other side has closed returns an error to
  // the caller instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
}

// What the loops below need; what the client itself needs goes into ClientOptions. An empty test
// string means that this test is not created.
struct Args {
  bool headless = false;
  bool demo = false;
  bool guest = false;
  // True for --address, --port or --replay. It skips the server list when headless and makes the
  // window connect at once instead of waiting on the sign-in screen.
  bool addressGiven = false;
  // Counted in simulated ticks, not wall time: at 30 ticks a second the default of 120 is reached
  // after about 3600 ticks.
  double timeLimit = 120.0;
  std::string screenshot;
  std::string playTest;  // window: play the demo through the interface, artefacts into this folder
  bool playFull = false;
  std::string inventoryTest;  // window: use the item and look windows through the interface
  bool inventoryRecheck = false;
  std::string marketTest;  // window: PART:FOLDER, use the bank, stall and auction windows as that part
  std::string socialTest;  // window: use the social windows through the interface, artefacts into this folder
  std::string skillTest;   // window: cast every skill through the interface, artefacts into this folder
  std::string travelTest;  // window: travel to another server through the Guide's list, artefacts into this folder
  std::string tradeTest;   // window: one side of a trade with the other player, artefacts into this folder
  std::string tradeRole = "invite";
  int width = 960, height = 540;
  std::int64_t frames = 0;  // window: stop after this many frames (0: until closed)
  std::string script;       // window: injected input steps
  bool idleGovernor = true;
  std::filesystem::path contentRoot;
};

// The flush matters when stdout is a pipe or a file, where lines would otherwise sit in the buffer
// until it fills. The demo, the session and the window tests all report through this function.
void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Where to connect: the options when given, else the first open server of the list.
void ChooseServer(tessera::ClientApp& client, const Args& args) {
  if (args.addressGiven) return;
  std::string error;
  // Success is reported from the client's own options, because those are what Connect goes by
  // afterwards.
  if (client.UseServerList(5.0, &error)) {
    Say("server from the list: " + client.options().address + ":" + std::to_string(client.options().port));
  } else {
    // A failed lookup does not end the run: the address and port already in the options are used,
    // and Connect decides the outcome.
    Say(error + "; trying " + client.options().address + ":" + std::to_string(client.options().port));
  }
}

// The local state at the end of a session, the same words for a recording and its replay.
void SayFinalState(tessera::ClientApp& client) {
  // Held until the function returns, so that every read of the player below happens inside it.
  tessera::Game::Scope scope(client.game());
  tessera::Player* me = client.localPlayer();
  if (me == nullptr) {
    Say("final state: no local player");
    return;
  }
  // The replicated values: what the server last said, the same in a recording and its replay.
  const tessera::MovementManager* move = me->movementManager.get();
  const tessera::Vector2 at = move != nullptr ? move->nextPosition() : me->position2D();
  char line[200];
  // snprintf cuts the text at 199 characters rather than running past the buffer. Positions are
  // rounded to two decimals, so 3.14159 prints as 3.14.
  std::snprintf(line, sizeof line, "final state: position %.2f %.2f health %d mana %d gold %lld level %d", at.x, at.y,
                me->health(), me->mana(), static_cast<long long>(me->gold()), me->level());
  Say(line);
}

// Headless with --replay: the recording plays into the client; when every batch is in and
// the world has settled, the local state is printed.
int RunReplay(tessera::ClientApp& client) {
  // In replay mode this call starts the recording; the server list is not consulted on this path.
  if (!client.Connect()) {
    Say("error: " + client.lastError());
    return 1;
  }
  // Each tick advances the client by this much and the loop never sleeps, so a recording plays as
  // fast as the machine can tick it.
  constexpr double kStep = 1.0 / 30.0;
  double settle = 0.0;
  while (!stopRequested.load()) {
    client.Tick(kStep);
    const tessera::ReplayClientTransport* replay = client.replay();
    // Time adds up only once the recording has been delivered in full. Reaching 2.0 in steps of
    // 1/30 takes about 60 more ticks, in which the last batches can take effect before the state
    // is read.
    if (replay != nullptr && replay->finished()) settle += kStep;
    if (settle >= 2.0) break;
  }
  const tessera::ReplayClientTransport* replay = client.replay();
  // A replay interrupted by a signal comes here too, prints how far it got and still returns 0.
  Say("replayed " + std::to_string(replay != nullptr ? replay->delivered() : 0) + " batches");
  SayFinalState(client);
  return 0;
}

// Headless: signs in and plays the demo, or stays in the world until stopped.
int RunHeadless(tessera::ClientApp& client, const Args& args) {
  // Checked first, because a replay has its own loop and needs neither a server choice nor
  // real-time pacing.
  if (!client.options().replayFile.empty()) return RunReplay(client);
  ChooseServer(client, args);
  const std::string who = client.options().account.empty() ? "as a guest" : "as '" + client.options().account + "'";
  Say("connecting to " + client.options().address + ":" + std::to_string(client.options().port) + " " + who);
  if (!client.Connect()) {
    Say("error: " + client.lastError());
    return 1;
  }
  tessera::DemoScript demo(client, Say);
  constexpr double kStep = 1.0 / 30.0;
  // The deadline moves on by a fixed step instead of being taken from the current time, so small
  // delays do not add up. A tick that needs 10 ms is followed by a sleep of about 23 ms; after a
  // slow tick the deadline has already passed, the sleep returns at once and the loop catches up.
  auto next = std::chrono::steady_clock::now();
  double elapsed = 0.0;
  bool announced = false;
  tessera::HeadlessSession session;
  while (!stopRequested.load()) {
    client.Tick(kStep);
    elapsed += kStep;
    if (args.demo) {
      demo.Update(kStep);
      if (demo.finished()) break;
      // This does not leave the loop itself; the way out is the finished() check after the next
      // Update.
      if (elapsed >= args.timeLimit) demo.Fail("the session ran out of its time limit");
    } else {
      if (client.inWorld() && !announced) {
        Say("in the world; press Ctrl+C to leave");
        announced = true;
      }
      // Runs on each tick, also before the world is entered. Ended returns 1 at once, without the
      // final state line; Reconnected clears the flag so that the next entry into the world is
      // announced again.
      const tessera::HeadlessSession::Verdict v = session.Update(client, kStep, Say);
      if (v == tessera::HeadlessSession::Verdict::Ended) return 1;
      if (v == tessera::HeadlessSession::Verdict::Reconnected) announced = false;
    }
    next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(kStep));
    std::this_thread::sleep_until(next);
  }
  // Printed before Disconnect, while the local player can still be read, so that it can be
  // compared with the line a replay of this file prints.
  if (!client.options().recordFile.empty()) SayFinalState(client);
  client.Disconnect();
  // Without a demo, being stopped by a signal is the normal end. With one, a stop before the
  // script is done counts as failure, and its empty failure text is replaced by a general one.
  if (!args.demo) return 0;
  if (demo.succeeded()) return 0;
  Say("demo failed: " + (demo.failure().empty() ? std::string("stopped before it finished") : demo.failure()));
  return 1;
}

// With a window: the sign-in screen (or a direct sign-in with --account / --guest), the world.
int RunWindow(tessera::ClientApp& client, const Args& args) {
  tessera::FrontendOptions options;
  options.window.width = args.width;
  options.window.height = args.height;
  // SDL can install its own SIGINT and SIGTERM handling, but the frame callback depends on the
  // handlers from InstallSignals, which set the flags it polls.
  options.window.keepSignalHandlers = true;
  options.maxFrames = args.frames;
  tessera::FrontendApp app(client.game().log());
  std::string error;
  if (!app.Open(options, &error)) {
    std::fprintf(stderr, "error: no window can be opened (%s); try --headless\n", error.c_str());
    return 2;
  }
  app.ShowGame(&client.game());
  // Real sound when a device (or SDL's dummy driver) opens; the silent backend otherwise.
  tessera::Audio& audio = tessera::Audio::of(client.game());
  if (auto mixer = tessera::MixerAudioBackend::Open(args.contentRoot, audio, client.game().log())) {
    // Ownership moves to the audio object, so the mixer has to be released through it again at the
    // end.
    audio.setBackend(std::move(mixer));
  }
  tessera::ScriptedInput script;
  if (!args.script.empty()) {
    std::string error;
    // Loaded before any connection is made, so an unreadable script ends the run with 2 without
    // having signed in.
    if (!script.Load(args.script, &error)) {
      std::fprintf(stderr, "error: %s\n", error.c_str());
      return 2;
    }
  }
  tessera::IdleFrameGovernor governor;
  governor.enabled = args.idleGovernor;
  bool wasIdle = false;
  tessera::ClientView view(client);
  // The handler keeps references to governor, view and app, so all three must stay alive for as
  // long as events can be delivered.
  app.setEventHandler([&](const SDL_Event& e, bool captured) {
    // User events and render target resets do not come from a person at the window; counting them
    // as input would keep the governor from going idle.
    if (e.type != SDL_USEREVENT && e.type != SDL_RENDER_TARGETS_RESET) governor.NoteInput();
    view.HandleEvent(e, captured, app.camera());
  });
  // --account, --address or --port connects right away. --guest alone does not, as it has to wait
  // for the server list. A failed connection is only printed and the window stays open.
  const bool direct = !client.options().account.empty() || args.addressGiven;
  if (direct && !client.Connect()) std::fprintf(stderr, "error: %s\n", client.lastError().c_str());
  bool guestClicked = false;
  bool shot = false;
  // For each of these drivers a null pointer means the test was not asked for; the frame callback
  // and the exit code both go by that.
  std::unique_ptr<tessera::WindowPlayTest> play;
  if (!args.playTest.empty()) play = std::make_unique<tessera::WindowPlayTest>(client, app, args.playTest, Say, args.playFull);
  std::unique_ptr<tessera::InventoryPlayTest> items;
  if (!args.inventoryTest.empty()) {
    items = std::make_unique<tessera::InventoryPlayTest>(client, app, args.inventoryTest, Say, args.inventoryRecheck);
  }
  std::unique_ptr<tessera::SocialPlayTest> social;
  if (!args.socialTest.empty()) social = std::make_unique<tessera::SocialPlayTest>(client, app, args.socialTest, Say);
  std::unique_ptr<tessera::SkillPlayTest> skills;
  if (!args.skillTest.empty()) skills = std::make_unique<tessera::SkillPlayTest>(client, app, args.skillTest, Say);
  std::unique_ptr<tessera::MarketPlayTest> market;
  // Split at the first colon, so seller:out/a:b becomes the part seller and the folder out/a:b.
  // Text with no colon creates no market test.
  if (const std::size_t colon = args.marketTest.find(':'); colon != std::string::npos) {
    market = std::make_unique<tessera::MarketPlayTest>(client, app, args.marketTest.substr(0, colon),
                                                       args.marketTest.substr(colon + 1), Say);
  }
  std::unique_ptr<tessera::ServerListPlayTest> travel;
  if (!args.travelTest.empty()) travel = std::make_unique<tessera::ServerListPlayTest>(client, app, args.travelTest, Say);
  std::unique_ptr<tessera::TradePlayTest> trade;
  if (!args.tradeTest.empty()) {
    tessera::TradePlayTest::Role role = tessera::TradePlayTest::Role::Inviter;
    // main has already limited the text to the four role words before it gets here.
    tessera::TradePlayTest::ParseRole(args.tradeRole, role);
    trade = std::make_unique<tessera::TradePlayTest>(client, app, args.tradeTest, Say, role);
  }
  // The order within a frame matters: each driver's BeginFrame comes before view.Frame and its
  // Update after it, so Update looks at the state the view has just brought up to date. The second
  // callback draws the interface as a separate step.
  app.Run([&](tessera::FrameContext& frame) {
    // This only asks for the end; the rest of the callback still runs for this frame.
    if (stopRequested.load()) app.RequestQuit();
    if (trade) trade->BeginFrame();
    if (play) play->BeginFrame();
    if (social) social->BeginFrame();
    if (skills) skills->BeginFrame();
    if (travel) travel->BeginFrame();
    if (items) items->BeginFrame();
    if (market) market->BeginFrame();
    view.Frame(frame);
    if (skills) {
      skills->Update(frame.deltaSeconds);
      if (skills->finished()) app.RequestQuit();
    }
    if (market) {
      market->Update(frame.deltaSeconds);
      if (market->finished()) app.RequestQuit();
    }
    if (travel) {
      travel->Update(frame.deltaSeconds);
      if (travel->finished()) app.RequestQuit();
    }
    if (items) {
      items->Update(frame.deltaSeconds);
      if (items->finished()) app.RequestQuit();
    }
    if (trade) {
      trade->Update(frame.deltaSeconds);
      if (trade->finished()) app.RequestQuit();
    }
    if (social) {
      social->Update(frame.deltaSeconds);
      if (social->finished()) app.RequestQuit();
    }
    if (play) {
      play->Update(frame);
      if (play->finished()) app.RequestQuit();
    }
    // The button needs a login object and a downloaded list, which may take many frames, so the
    // test is repeated until it passes once. guestClicked then stops a new sign-in on every later
    // frame, and direct rules out a second one beside the connection already begun.
    if (args.guest && !direct && !guestClicked && client.login() != nullptr && client.login()->listDownloaded()) {
      tessera::Game::Scope scope(client.game());
      client.login()->GuestLogin();
      guestClicked = true;
    }
    if (!args.script.empty()) {
      script.Step(app, client, frame.deltaSeconds, Say);
      if (script.finished()) app.RequestQuit();
    }
    const bool focused = (SDL_GetWindowFlags(app.window().sdlWindow()) & SDL_WINDOW_INPUT_FOCUS) != 0;
    bool moving = false;
    // One moving object anywhere in the scene is enough, not just the local player, so a monster
    // walking past an idle player is reported to the governor as movement too.
    for (tessera::MovementManager* m : client.game().scene().FindObjectsOfType<tessera::MovementManager>()) {
      moving = moving || m->IsMoving();
    }
    // Scripts play at full speed; so does anyone looking at the window.
    const double pause = args.script.empty() && !play && !social && !items && !trade ? governor.Pause(frame.deltaSeconds, focused, moving) : 0.0;
    // The pause is in seconds and SDL_Delay takes whole milliseconds; the fraction is dropped, so
    // 0.0166 waits 16 ms.
    if (pause > 0.0) SDL_Delay(static_cast<Uint32>(pause * 1000.0));
    // Logged only when the state changes, as a line for each frame would flood the log.
    if (governor.idle() != wasIdle) {
      wasIdle = governor.idle();
      client.game().log().infof("{} (focus {}, moving {})", wasIdle ? "Idle: low frame rate" : "Active: full frame rate",
                                focused, moving);
    }
    // Frames are counted from 0, so --frames 300 makes frame 299 the last one.
    const bool lastFrame = args.frames > 0 && frame.frame == args.frames - 1;
    // In the world, the picture waits for frame 29, 59, 89 and so on: entering at frame 40 gives a
    // picture at frame 59. The last frame is taken even if the world was never reached, so a run
    // with a frame limit still leaves one. shot keeps this to a single picture.
    if (!args.screenshot.empty() && !shot && ((client.inWorld() && frame.frame % 30 == 29) || lastFrame)) {
      app.RequestScreenshot(args.screenshot);
      shot = true;
    }
    // exchange reads and clears the flag in one step, so a signal arriving at the same moment is
    // not lost. This path ignores shot and can save again any number of times, to the same file
    // name.
    if (!args.screenshot.empty() && screenshotRequested.exchange(false)) app.RequestScreenshot(args.screenshot);
  }, [&](tessera::FrameContext&) { view.DrawInterface(); });
  client.Disconnect();
  // The mixer closes while SDL is still up.
  audio.setBackend(nullptr);
  // A script failure comes before any test result. After it, the first driver present in the order
  // below decides the exit code alone.
  if (script.failed()) return 3;
  // Closing the window in the middle of a test leaves it unsucceeded with no failure text, so it
  // is reported as stopped early and returns 1. The other tests follow the same pattern.
  if (skills) {
    if (skills->succeeded()) return 0;
    Say("skill test failed: " + (skills->failure().empty() ? std::string("stopped before it finished") : skills->failure()));
    return 1;
  }
  if (market) {
    if (market->succeeded()) return 0;
    Say("market test failed: " + (market->failure().empty() ? std::string("stopped before it finished") : market->failure()));
    return 1;
  }
  if (travel) {
    if (travel->succeeded()) return 0;
    Say("travel test failed: " + (travel->failure().empty() ? std::string("stopped before it finished") : travel->failure()));
    return 1;
  }
  if (trade) {
    if (trade->succeeded()) return 0;
    Say("trade test failed: " + (trade->failure().empty() ? std::string("stopped before it finished") : trade->failure()));
    return 1;
  }
  if (items) {
    if (items->succeeded()) return 0;
    Say("inventory test failed: " + (items->failure().empty() ? std::string("stopped before it finished") : items->failure()));
    return 1;
  }
  if (social) {
    if (social->succeeded()) return 0;
    Say("social test failed: " + (social->failure().empty() ? std::string("stopped before it finished") : social->failure()));
    return 1;
  }
  if (!play) return 0;
  if (play->succeeded()) return 0;
  Say("play test failed: " + (play->failure().empty() ? std::string("stopped before it finished") : play->failure()));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"tessera: the Tessera game client"};
  Args args;
  tessera::ClientOptions options;
  int port = 0;
  std::string content, preferences;
  cli.add_flag("--headless", args.headless, "run without a window");
  cli.add_flag("--demo", args.demo, "headless: play a short scripted session and exit with its result");
  cli.add_flag("--guest", args.guest, "window: sign in as a guest as soon as the server list is there");
  // The option handles are kept because they tell whether the option was given at all, which the
  // value cannot show when it equals the default.
  auto* address = cli.add_option("--address", options.address, "game server address (default: from the server list)");
  auto* portOpt = cli.add_option("--port", port, "game server TCP port (default: from the server list)")
                      ->check(CLI::Range(1, 65535));
  cli.add_option("--account", options.account, "sign in as a guest account of this name (bots)")
      ->check([](const std::string& name) {
        // CLI11 takes an empty string from a check as acceptance and any other text as the error
        // to print.
        return tessera::NetworkAuthenticatorMMO::IsPlainName(name, 16) ? std::string()
                                                                        : std::string("1 to 16 letters, digits or _");
      });
  cli.add_option("--server-list", options.serverListUrl, "URL of the server list");
  cli.add_option("--content", content, "content folder (for the map drawn)")->check(CLI::ExistingDirectory);
  cli.add_option("--preferences", preferences, "stored preferences file");
  cli.add_option("--time-limit", args.timeLimit, "demo: seconds before it gives up")->check(CLI::Range(1.0, 3600.0));
  cli.add_option("--screenshot", args.screenshot, "window: save a PNG once in the world, and again at each SIGUSR1");
  cli.add_option("--play-test", args.playTest,
                 "window: play a monster fight, the loot and a death through the interface; screenshots into this folder");
  cli.add_option("--skill-test", args.skillTest,
                 "window: cast every skill of every class through the interface, screenshots into this folder");
  cli.add_option("--inventory-test", args.inventoryTest,
                 "window: use the inventory, equipment, colour and outfit windows, screenshots into this folder");
  cli.add_flag("--inventory-recheck", args.inventoryRecheck, "inventory test: only open the windows and note what is kept");
  cli.add_option("--market-test", args.marketTest,
                 "window: PART:FOLDER, play the bank, seller or buyer part of the market through the interface");
  cli.add_option("--social-test", args.socialTest, "window: use the chat, party, guild and friends windows, screenshots into this folder");
  cli.add_option("--travel-test", args.travelTest,
                 "window: open the Guide's server list and travel to another server, screenshots into this folder");
  cli.add_option("--trade-test", args.tradeTest,
                 "window: trade with the other player on the server through the trade windows, screenshots into this folder");
  cli.add_option("--trade-role", args.tradeRole, "trade test: invite, answer, or recheck / recheck-rename (after a restart, note what was kept; the second also renames)")
      ->check(CLI::IsMember({"invite", "answer", "recheck", "recheck-rename"}));
  std::string secrets;
  cli.add_option("--secrets", secrets, "shared secrets file of the deployment (the store signs its receipts with its key)");
  cli.add_flag("--play-full", args.playFull, "play test: go on to the kill, the loot, a death and the respawn");
  // The range starts at 1, so the meaning of 0, running until closed, comes only from leaving the
  // option out.
  cli.add_option("--frames", args.frames, "window: stop after this many frames (the screenshot is taken by then)")
      ->check(CLI::Range(1, 100000000));
  cli.add_option("--width", args.width, "window width")->check(CLI::Range(160, 8192));
  cli.add_option("--height", args.height, "window height")->check(CLI::Range(120, 8192));
  cli.add_option("--script", args.script, "window: play the input steps of this file (tests, bug reports)")
      ->check(CLI::ExistingFile);
  std::string record, replay;
  cli.add_option("--record", record, "write every batch received, with its time, to this file");
  cli.add_option("--replay", replay, "headless: play this recording into a client with no server")
      ->check(CLI::ExistingFile);
  bool noIdleGovernor = false;
  cli.add_flag("--no-idle-governor", noIdleGovernor, "window: keep the full frame rate when unfocused and idle");
  // Returns from main on --help or a bad value, so everything below works with values that passed
  // their checks.
  CLI11_PARSE(cli, argc, argv);
  if (args.demo && !args.headless) {
    std::fprintf(stderr, "error: --demo needs --headless\n");
    return 2;
  }
  if (!replay.empty() && !args.headless) {
    std::fprintf(stderr, "error: --replay needs --headless\n");
    return 2;
  }
  if (!replay.empty() && !record.empty()) {
    std::fprintf(stderr, "error: --replay and --record do not go together\n");
    return 2;
  }
  options.recordFile = record;
  options.replayFile = replay;
  args.idleGovernor = !noIdleGovernor;
  // A replay counts as a given address, since there is no server to look up for it.
  args.addressGiven = *address || *portOpt || !replay.empty();
  // With --address alone, the port already in the options stays. The cast loses nothing because
  // the range check allows at most 65535.
  if (*portOpt) options.port = static_cast<std::uint16_t>(port);
  if (!preferences.empty()) options.preferencesFile = preferences;
  // By default the file a game server on this machine reads, when one made it, so that a
  // purchase's receipt passes its check; the client never makes that file itself.
  if (!secrets.empty()) {
    options.sharedSecretsFile = secrets;
  } else if (std::error_code ec; std::filesystem::exists(tessera::SharedSecrets::DefaultFile(), ec)) {
    // The error_code form of exists answers false on a failed lookup instead of throwing, which
    // matters because this is outside the try block. When there is no such file, the option keeps
    // its default.
    options.sharedSecretsFile = tessera::SharedSecrets::DefaultFile();
  }
  const std::filesystem::path root = content.empty() ? tessera::ContentRoot() : std::filesystem::path(content);
  args.contentRoot = root;
  // Installed before the client is built, so a Ctrl+C during a slow start is remembered and ends
  // the loop at its first check.
  InstallSignals();
  try {
    options.mapFile = root / "maps" / "world.tmj";  // the demo reads where monsters live from it
    options.loginScreen = !args.headless;
    // Built inside the try, so an exception from the constructor or from either loop becomes a
    // printed error and exit code 1, with the client already destroyed by then.
    tessera::ClientApp client(options);
    return args.headless ? RunHeadless(client, args) : RunWindow(client, args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
}
