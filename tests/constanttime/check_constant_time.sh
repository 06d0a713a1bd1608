#!/usr/bin/env bash
# The constant-time check: RSA keys of 1024 and 2048 bits made by OpenSSL, then every private-key
# operation of the kit on them, and AES's portable path, under valgrind's memcheck, where any report
# fails. Then the planted branch, which memcheck must report: a check that could not fail would
# prove nothing.
# Usage: check_constant_time.sh PROGRAM
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for bits in 1024 2048; do
  openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:$bits -out "$work/key$bits.pem" 2>/dev/null
done
memcheck=(valgrind --tool=memcheck --error-exitcode=99 --track-origins=yes --quiet)
"${memcheck[@]}" "$program" "$work/key1024.pem" "$work/key2048.pem"
status=0
"${memcheck[@]}" "$program" --planted > "$work/planted.log" 2>&1 || status=$?
if [ "$status" -ne 99 ]; then
  cat "$work/planted.log"
  echo "memcheck did not report the planted branch (exit $status): the check sees nothing" >&2
  exit 1
fi
echo "constant-time check: no secret-dependent branch or address; the planted one was reported"
