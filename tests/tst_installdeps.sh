#!/usr/bin/env bash
# scripts/install-deps run by a user who is neither root nor has sudo: it
# names the missing packages with the command that installs them, and fails,
# without trying to install anything.
set -u
here=$(cd "$(dirname "$0")" && pwd)
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
# A user's id, nothing installed, and no sudo or apt-get on the PATH.
printf '#!/bin/sh\necho 1000\n' >"$bin/id"
printf '#!/bin/sh\nexit 1\n' >"$bin/dpkg-query"
chmod +x "$bin/id" "$bin/dpkg-query"
ln -s "$(command -v grep)" "$bin/grep"

output=$(PATH=$bin /bin/bash "$here/../scripts/install-deps" build 2>&1)
status=$?
fail() { echo "FAIL: $1"; echo "$output"; exit 1; }
[ $status -ne 0 ] || fail "exit status 0"
[ $status -ne 127 ] || fail "a command was missing (status 127)"
for package in cmake g++ qt6-base-dev libjpeg62-turbo-dev; do
  grep -q -- " $package\( \|$\)" <<<"$output" || fail "$package not named"
done
grep -q "apt-get install" <<<"$output" || fail "no command to install them"
echo "PASS: status $status"
echo "$output"
