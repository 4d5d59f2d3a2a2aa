// blockpuzzle: parses the command line, assembles the scene and runs the frame loop.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Program.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  App::ParseResult parsed = App::Parse(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "blockpuzzle: %s\n%s(--help lists the options)\n", parsed.error.c_str(), App::UsageText().c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(App::HelpText().c_str(), stdout);
    return 0;
  }
  return App::Run(parsed.options);
}
