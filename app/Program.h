#pragma once
#include "app/Options.h"

namespace App {

// Runs the program for parsed options; returns the exit status.
int Run(const Options& options);

}  // namespace App
