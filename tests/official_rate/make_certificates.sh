#!/bin/sh
# make_certificates.sh FOLDER: the test servers' certificates, made with
# openssl when the tests are built: for each of two authorities, "trusted"
# and "stranger", its key and self-signed certificate (NAME-ca.key,
# NAME-ca.pem) and a certificate for a server on 127.0.0.1, also named
# rate.test (a name the tests' own lookup gives, test_system.h), that it signs
# (NAME-server.key, NAME-server.pem). The tests trust the first authority
# alone.
set -eu
folder=$1
mkdir -p "$folder"
cd "$folder"
# openssl's progress is left out; its reason is shown when it fails.
run() {
  out=$("$@" 2>&1) || { printf 'make_certificates.sh: %s failed:\n%s\n' "$*" "$out" >&2; exit 1; }
}
for name in trusted stranger; do
  printf 'subjectAltName=IP:127.0.0.1,DNS:rate.test\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' >"$name-server.ext"
  run openssl req -x509 -newkey rsa:2048 -nodes -keyout "$name-ca.key" -out "$name-ca.pem" -days 3650 \
    -subj "/CN=Test authority $name"
  run openssl req -newkey rsa:2048 -nodes -keyout "$name-server.key" -out "$name-server.csr" \
    -subj "/CN=127.0.0.1"
  run openssl x509 -req -in "$name-server.csr" -CA "$name-ca.pem" -CAkey "$name-ca.key" -CAcreateserial \
    -out "$name-server.pem" -days 3650 -extfile "$name-server.ext"
done
