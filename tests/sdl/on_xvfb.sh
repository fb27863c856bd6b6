#!/usr/bin/env bash
# Runs a program on a private X server (Xvfb), silently; its exit code is the test's.
# usage: on_xvfb.sh <program> [arguments...]
source "$(dirname "$0")/../e2e/xvfb.sh"
export SDL_AUDIODRIVER=dummy
"$@"
