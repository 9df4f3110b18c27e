#!/usr/bin/env bash
# Starts the program from its build folder (res/ is copied beside it).
set -euo pipefail
cd "$(dirname "$0")/.."
exec build/bin/qorvel "$@"
