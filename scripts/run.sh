#!/usr/bin/env bash
# Builds ZORVE and shows the bundled example project.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh >/dev/null
exec build/bin/zorve-cli show resources/examples/example.zrv "$@"
