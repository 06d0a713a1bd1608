#!/usr/bin/env bash
# kx against the programs people already script with: coreutils, md5sum/sha1sum and OpenSSL, on random
# data of several sizes (empty and one byte among them), and bad input that must fail cleanly.
# Usage: kx_cli_test.sh <path to kx>
set -uo pipefail

KX=$(realpath "$1")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 2

failures=0
checks=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# same NAME A B: two files must hold the same bytes.
same() { checks=$((checks + 1)); cmp -s "$2" "$3" || fail "$1"; }
# ok NAME CMD...: the command must succeed.
ok() { local name=$1; shift; checks=$((checks + 1)); "$@" >/dev/null 2>err.txt || fail "$name: $(head -c 300 err.txt)"; }

# OpenSSL keeps the old ciphers and digests in its legacy provider.
LEGACY=(-provider legacy -provider default)
openssl list "${LEGACY[@]}" -cipher-algorithms >/dev/null 2>&1 || LEGACY=()

SIZES=(0 1 3 57 1000 65537)
BLOCK_SIZES=(0 8 16 4096 65536)
for n in "${SIZES[@]}" "${BLOCK_SIZES[@]}"; do head -c "$n" /dev/urandom >"data$n"; done

# ---- dgst ------------------------------------------------------------------------------------------
for n in "${SIZES[@]}"; do
  f=data$n
  "$KX" dgst -a md5 "$f" >kx.txt; md5sum "$f" >ref.txt; same "dgst md5 $n" kx.txt ref.txt
  for alg in sha1 sha224 sha256 sha384 sha512; do
    "$KX" dgst -a $alg "$f" >kx.txt; ${alg}sum "$f" >ref.txt; same "dgst $alg $n" kx.txt ref.txt
  done
  for alg in md4 ripemd160; do
    "$KX" dgst -a $alg "$f" | cut -d' ' -f1 >kx.txt
    openssl dgst "${LEGACY[@]}" -$alg -r "$f" | cut -d' ' -f1 >ref.txt
    same "dgst $alg $n" kx.txt ref.txt
  done
  "$KX" dgst -a sha1 - <"$f" >kx.txt; sha1sum - <"$f" >ref.txt; same "dgst stdin $n" kx.txt ref.txt
done
md5sum data* >list.md5
ok "dgst -c of md5sum's list" "$KX" dgst -a md5 -c list.md5
"$KX" dgst -a md5 data* >kx.md5
ok "md5sum -c of kx's list" md5sum -c kx.md5
sha512sum data* >list.sha512
ok "dgst -c of sha512sum's list" "$KX" dgst -a sha512 -c list.sha512
cp data57 changed; md5sum changed >changed.md5; echo x >>changed
checks=$((checks + 1))
"$KX" dgst -c changed.md5 >out.txt 2>/dev/null; [ $? -eq 1 ] && grep -q "changed: FAILED" out.txt || fail "dgst -c mismatch"

# ---- base64 ----------------------------------------------------------------------------------------
for n in "${SIZES[@]}"; do
  f=data$n
  "$KX" base64 -w 76 "$f" >kx.txt; base64 "$f" >ref.txt; same "base64 -w 76 $n" kx.txt ref.txt
  "$KX" base64 "$f" >kx.txt; { base64 -w 0 "$f"; [ "$n" -gt 0 ] && echo; } >ref.txt; same "base64 one line $n" kx.txt ref.txt
  base64 "$f" | "$KX" base64 -d -o back; same "base64 -d of coreutils $n" back "$f"
  "$KX" base64 -w 64 "$f" | base64 -d >back; same "coreutils -d of kx $n" back "$f"
done

# ---- enc / dec against openssl enc -nopad, CBC on whole blocks --------------------------------------
IV=0123456789abcdef
openssl_cbc() { # kx cipher, openssl cipher, key bytes
  local kx=$1 ossl=$2 key; key=$(head -c "$3" /dev/urandom | od -An -tx1 | tr -d ' \n')
  local ivopt=(-iv $IV); [ "$ossl" = rc4 ] && ivopt=()
  if ! openssl enc "${LEGACY[@]}" -$ossl -K "$key" "${ivopt[@]}" -nopad -in /dev/null >/dev/null 2>&1; then
    echo "skip: openssl offers no $ossl"; return
  fi
  for n in "${BLOCK_SIZES[@]}"; do
    "$KX" enc -c "$kx" -K "$key" -i $IV -o kx.bin "data$n"
    openssl enc "${LEGACY[@]}" -e -$ossl -K "$key" "${ivopt[@]}" -nopad -in "data$n" -out ref.bin
    same "enc $kx $n" kx.bin ref.bin
    "$KX" dec -c "$kx" -K "$key" -i $IV -o back ref.bin; same "dec $kx $n" back "data$n"
  done
}
openssl_cbc des des-cbc 8
openssl_cbc 3des des-ede3-cbc 24
openssl_cbc blowfish bf-cbc 16
openssl_cbc cast cast5-cbc 16
openssl_cbc rc2 rc2-cbc 16
openssl_cbc rc4 rc4 16

# AES in its four modes on random keys and vectors of each key length: ECB and CBC on whole blocks,
# CFB and OFB (feeding back the whole block) on any length.
aes_vs_openssl() { # key bytes
  local bits=$(($1 * 8)) key iv; key=$(head -c "$1" /dev/urandom | od -An -tx1 | tr -d ' \n')
  iv=$(head -c 16 /dev/urandom | od -An -tx1 | tr -d ' \n')
  for m in ecb cbc cfb ofb; do
    local ivopt=(-iv "$iv"); [ $m = ecb ] && ivopt=()
    for n in "${SIZES[@]}" "${BLOCK_SIZES[@]}"; do
      [ $m = ecb ] || [ $m = cbc ] && [ $((n % 16)) -ne 0 ] && continue
      "$KX" enc -c aes -m $m -K "$key" -i "$iv" -o kx.bin "data$n"
      openssl enc -e -aes-$bits-$m -K "$key" "${ivopt[@]}" -nopad -in "data$n" -out ref.bin
      same "enc aes-$bits-$m $n" kx.bin ref.bin
      "$KX" dec -c aes -m $m -K "$key" -i "$iv" -o back ref.bin; same "dec aes-$bits-$m $n" back "data$n"
    done
  done
}
for bytes in 16 24 32; do aes_vs_openssl $bytes; done
"$KX" enc -c aes -g 24 --save-key k.txt -m ofb -o a.bin data1000
key=$(tr -d '\r' <k.txt | sed -n 's/^key=//p'); iv=$(tr -d '\r' <k.txt | sed -n 's/^iv=//p')
openssl enc -d -aes-192-ofb -K "$key" -iv "$iv" -in a.bin -out back 2>/dev/null
same "a generated 24-byte key is AES-192 with a 16-byte vector" back data1000

# Every cipher and mode round-trips, any length in CFB and OFB; the four key forms agree.
for cipher_key in des:8 3des:24 mdes:40 rc2:5 rc4:7 rc5:16 blowfish:56 cast:16 idea:16 safer:16 skipjack:10; do
  c=${cipher_key%:*}; key=$(head -c "${cipher_key#*:}" /dev/urandom | od -An -tx1 | tr -d ' \n')
  for run in ecb:8 cbc:0 cbc:4096 cfb:1 cfb:1000 ofb:57; do
    m=${run%:*} n=${run#*:}
    {
      "$KX" enc -c $c -m $m -K "$key" -i $IV -o ct "data$n" && "$KX" dec -c $c -m $m -K "$key" -i $IV -o back ct
      same "round trip $c $m $n" back "data$n"
    }
  done
done
"$KX" enc -c blowfish -k "some pass" -o a.bin data8
"$KX" enc -c blowfish -K "$(printf 'some pass' | od -An -tx1 | tr -d ' \n')" -o b.bin data8
same "key as text equals key as hex" a.bin b.bin
"$KX" enc -c mdes --mask EDEDE -K "$(head -c 40 /dev/urandom | od -An -tx1 | tr -d ' \n')" --save-key k.txt -o a.bin data4096
"$KX" dec -c mdes --stages 5 --mask EDEDE --keyfile k.txt -o back a.bin; same "mdes through the key file" back data4096
"$KX" enc -c idea -g 16 --save-key k.txt -m ofb -o a.bin data1000
"$KX" dec -c idea --keyfile k.txt -m ofb -o back a.bin; same "generated key file" back data1000
checks=$((checks + 1)); [ "$(stat -c %a k.txt)" = 600 ] || fail "key file readable by others"

# ---- RSA ---------------------------------------------------------------------------------------------
ok "genrsa" "$KX" genrsa -o key.pem 1024
ok "openssl rsa -check" openssl rsa -check -noout -in key.pem
checks=$((checks + 1)); [ "$(stat -c %a key.pem)" = 600 ] || fail "private key readable by others"
ok "rsa --pubout" "$KX" rsa -i key.pem --pubout -o pub.pem
# The kit writes PEM lines ended by CR LF, OpenSSL by LF.
openssl rsa -in key.pem -pubout 2>/dev/null >ossl_pub.pem; tr -d '\r' <pub.pem >pub_lf.pem
same "public key as openssl writes it" pub_lf.pem ossl_pub.pem
ok "rsa DER" "$KX" rsa -i key.pem -f der -o key.der
openssl rsa -in key.pem -traditional -outform der -out ossl_key.der 2>/dev/null; same "key pair DER" key.der ossl_key.der
ok "rsa DER to PEM" "$KX" rsa -i key.der -o key2.pem; same "DER back to PEM" key2.pem key.pem
"$KX" rsa -i key.der >key3.pem; same "a private key to standard output" key3.pem key.pem
(umask 000 && "$KX" rsa -i key.der -o key2.pem)
checks=$((checks + 1)); [ "$(stat -c %a key2.pem)" = 600 ] || fail "private key readable by others under umask 000"

head -c 40 /dev/urandom >msg
# OAEP with another digest takes it for the label hash and for MGF1, as OpenSSL's rsa_oaep_md does.
head -c 16 /dev/urandom >msg16
for alg in md5 sha224 sha256 sha384; do
  "$KX" rsautl -e -s oaep -a $alg -k pub.pem -o ct msg16
  openssl pkeyutl -decrypt -inkey key.pem -pkeyopt rsa_padding_mode:oaep -pkeyopt rsa_oaep_md:$alg -in ct -out back 2>/dev/null
  same "openssl decrypts kx rsautl oaep $alg" back msg16
  openssl pkeyutl -encrypt -pubin -inkey pub.pem -pkeyopt rsa_padding_mode:oaep -pkeyopt rsa_oaep_md:$alg -in msg16 -out ct
  "$KX" rsautl -d -s oaep -a $alg -k key.pem -o back ct; same "kx decrypts openssl oaep $alg" back msg16
done
for scheme in pkcs1 oaep; do
  "$KX" rsautl -e -s $scheme -k pub.pem -o ct msg
  openssl pkeyutl -decrypt -inkey key.pem -pkeyopt rsa_padding_mode:$scheme -in ct -out back 2>/dev/null
  same "openssl decrypts kx rsautl $scheme" back msg
  openssl pkeyutl -encrypt -pubin -inkey pub.pem -pkeyopt rsa_padding_mode:$scheme -in msg -out ct
  "$KX" rsautl -d -s $scheme -k key.pem -o back ct; same "kx decrypts openssl $scheme" back msg
done

for alg in md5 sha1 ripemd160 sha224 sha256 sha384 sha512; do
  for n in 0 1 1000; do
    "$KX" sign -a $alg -k key.pem -o sig "data$n"
    ok "openssl verifies kx sign $alg $n" openssl dgst -$alg -verify pub.pem -signature sig "data$n"
  done
done
# weak ALG: the option that lets kx verify accept a signature over ALG.
weak() { case $1 in md2 | md4 | md5) echo --allow-weak ;; esac; }
# Verification reads the digest named in the signature, the standard SHA-1 and RIPEMD-160 identifiers
# among them, and takes it when it is the one asked for.
for alg in md5 sha1 ripemd160 sha224 sha256 sha384 sha512; do
  for n in 0 1 1000; do
    openssl dgst -$alg -sign key.pem -out sig "data$n"
    ok "kx verifies openssl $alg $n" "$KX" verify -a $alg $(weak $alg) -k pub.pem -s sig "data$n"
  done
done
for alg in md2 md4 md5 sha1 ripemd160 sha224 sha256 sha384 sha512; do
  "$KX" sign -a $alg -k key.pem -o sig data1000
  ok "kx verifies kx sign $alg" "$KX" verify -a $alg $(weak $alg) -k pub.pem -s sig data1000
done
# refused NAME PATTERN CMD...: the command must fail as a mismatch (exit 1) with one line of error
# that matches the extended regular expression PATTERN.
refused() {
  local name=$1 pattern=$2; shift 2; checks=$((checks + 1))
  "$@" >/dev/null 2>err.txt
  local status=$?
  [ $status -eq 1 ] && [ "$(wc -l <err.txt)" -eq 1 ] && grep -Eq "$pattern" err.txt ||
    fail "$name: exit $status: $(head -c 300 err.txt)"
}
# A signature over another digest than the one asked for is refused naming both; MD2, MD4 and MD5
# only on request, as their collisions let one signature stand for two messages.
openssl dgst -md5 -sign key.pem -out md5.sig data1000
refused "verify -a sha256 of an MD5 signature" "md5.*sha256" "$KX" verify -a sha256 -k pub.pem -s md5.sig data1000
refused "verify -a sha256 --allow-weak of an MD5 signature" "md5.*sha256" \
  "$KX" verify -a sha256 --allow-weak -k pub.pem -s md5.sig data1000
refused "verify of an MD5 signature with the default digest" "md5.*sha1" "$KX" verify -k pub.pem -s md5.sig data1000
refused "verify -a md5 without --allow-weak" "md5.*--allow-weak" "$KX" verify -a md5 -k pub.pem -s md5.sig data1000
ok "verify -a md5 --allow-weak" "$KX" verify -a md5 --allow-weak -k pub.pem -s md5.sig data1000
for alg in md2 md4; do
  "$KX" sign -a $alg -k key.pem -o weak.sig data1000
  refused "verify -a $alg without --allow-weak" "$alg" "$KX" verify -a $alg -k pub.pem -s weak.sig data1000
done
openssl dgst -sha256 -sign key.pem -out sha256.sig data1000
ok "verify -a sha256 of a SHA-256 signature" "$KX" verify -a sha256 -k pub.pem -s sha256.sig data1000
refused "verify of a SHA-256 signature with the default digest" "sha256.*sha1" \
  "$KX" verify -k pub.pem -s sha256.sig data1000
openssl dgst -sha1 -sign key.pem -out sha1.sig data1000
ok "verify of an OpenSSL SHA-1 signature with the default digest" "$KX" verify -k pub.pem -s sha1.sig data1000
"$KX" sign -k key.pem -o sig data1000
ok "kx verifies kx sign with the default digest" "$KX" verify -k key.pem -s sig data1000
ok "the default digest is SHA-1" openssl dgst -sha1 -verify pub.pem -signature sig data1000
checks=$((checks + 1)); "$KX" verify -k key.pem -s sig data0 >/dev/null 2>&1; [ $? -eq 1 ] || fail "verify mismatch exit 1"

# ---- x509 and asn1 -----------------------------------------------------------------------------------
ok "x509 --new" "$KX" x509 --new -k key.pem -a md5 --subject 2.5.4.3=kx --subject 2.5.4.6=NL --serial 7F -o cert.pem
ok "openssl reads the certificate" openssl x509 -in cert.pem -noout -text
ok "kx verifies its certificate" "$KX" x509 -i cert.pem --verify --allow-weak -n
ok "kx verifies with the issuer key" "$KX" x509 -i cert.pem --verify --allow-weak -k pub.pem -n
refused "x509 --verify of an MD5 certificate" "md5.*--allow-weak" "$KX" x509 -i cert.pem --verify -n
refused "x509 --verify -k of an MD5 certificate" "md5.*--allow-weak" "$KX" x509 -i cert.pem --verify -k pub.pem -n
ok "openssl verifies the certificate" openssl verify -auth_level 0 -CAfile cert.pem cert.pem
ok "x509 --new with the default digest" "$KX" x509 --new -k key.pem --subject 2.5.4.3=kx -o cert1.pem
checks=$((checks + 1))
openssl x509 -in cert1.pem -noout -text | grep -q "Signature Algorithm: sha1WithRSAEncryption" ||
  fail "x509 --new does not sign with SHA-1 by default"
# Unlike MD5, SHA-1 passes OpenSSL's default security level.
ok "openssl verifies the SHA-1 certificate" openssl verify -CAfile cert1.pem cert1.pem
openssl req -x509 -sha1 -key key.pem -subj /CN=openssl -days 30 -out ossl_cert.pem 2>/dev/null
ok "kx verifies openssl's SHA-1 certificate" "$KX" x509 -i ossl_cert.pem --verify -n
ok "kx verifies openssl's SHA-1 certificate with the key" "$KX" x509 -i ossl_cert.pem --verify -k pub.pem -n
# Each SHA-2 digest: OpenSSL names and verifies the kit's certificate, the kit verifies OpenSSL's.
for alg in sha224 sha256 sha384 sha512; do
  ok "x509 --new -a $alg" "$KX" x509 --new -k key.pem -a $alg --subject 2.5.4.3=kx -o cert2.pem
  checks=$((checks + 1))
  openssl x509 -in cert2.pem -noout -text | grep -q "Signature Algorithm: ${alg}WithRSAEncryption" ||
    fail "x509 --new -a $alg names another algorithm"
  ok "openssl verifies the $alg certificate" openssl verify -CAfile cert2.pem cert2.pem
  ok "kx verifies its $alg certificate" "$KX" x509 -i cert2.pem --verify -n
  openssl req -x509 -$alg -key key.pem -subj /CN=openssl -days 30 -out ossl_cert.pem 2>/dev/null
  ok "kx verifies openssl's $alg certificate" "$KX" x509 -i ossl_cert.pem --verify -k pub.pem -n
done
# A certificate named SHA-256 with RSA whose signature is over the MD5 DigestInfo of its to-be-signed
# part: OpenSSL refuses it, and so does kx, with or without --allow-weak. (OpenSSL checks the signature
# of a self-signed trust anchor only with -check_ss_sig.)
openssl req -x509 -sha256 -key key.pem -subj /CN=mixed -days 30 -outform DER -out sha256.der 2>/dev/null
tbs_length=$((4 + 0x$(od -An -tx1 -j6 -N2 sha256.der | tr -d ' \n')))  # 30 82 LL LL, then the TBS
tail -c +5 sha256.der | head -c $tbs_length >tbs.der
openssl dgst -md5 -binary tbs.der >tbs.md5
openssl pkeyutl -sign -inkey key.pem -pkeyopt digest:md5 -in tbs.md5 -out tbs.sig
head -c -"$(stat -c %s tbs.sig)" sha256.der >forged.der && cat tbs.sig >>forged.der
openssl x509 -inform DER -in forged.der -out forged.pem
openssl x509 -inform DER -in sha256.der -out sha256.pem
ok "openssl verifies the certificate before the MD5 signature went in" \
  openssl verify -check_ss_sig -CAfile sha256.pem sha256.pem
checks=$((checks + 1))
openssl verify -check_ss_sig -CAfile forged.pem forged.pem >/dev/null 2>&1 &&
  fail "openssl verifies the MD5-signed SHA-256 certificate"
ok "kx verifies the certificate before the MD5 signature went in" "$KX" x509 -i sha256.der --verify -n
for allow in "" --allow-weak; do
  refused "x509 --verify $allow of the MD5-signed SHA-256 certificate" "RSA verify error" \
    "$KX" x509 -i forged.pem --verify $allow -n
  refused "x509 --verify -k $allow of the MD5-signed SHA-256 certificate" "RSA verify error" \
    "$KX" x509 -i forged.pem --verify $allow -k pub.pem -n
done

"$KX" x509 -i cert.pem >fields.txt
checks=$((checks + 1)); grep -qx "Subject: CN = kx, C = NL" fields.txt && grep -q "Serial number: 7F" fields.txt ||
  fail "x509 fields: $(cat fields.txt)"
"$KX" x509 -i cert.pem --oids >fields.txt
checks=$((checks + 1)); grep -qx "    2.5.4.3=kx" fields.txt && grep -qx "    2.5.4.6=NL" fields.txt || fail "x509 --oids"

# Names as people type them. The subject kx makes, as OpenSSL prints it in RFC 2253 form.
subject_is() { # NAME EXPECTED KX-NAME-OPTIONS...
  local name=$1 expected=$2; shift 2
  checks=$((checks + 1))
  "$KX" x509 --new -k key.pem "$@" -o named.pem 2>err.txt || { fail "$name: $(cat err.txt)"; return; }
  local got; got=$(openssl x509 -in named.pem -noout -subject -nameopt RFC2253 2>&1)
  [ "$got" = "subject=$expected" ] || fail "$name: $got"
}
subject_is "short name" "CN=foo" --subject CN=foo
subject_is "short name in lower case" "CN=foo" --subject cn=foo
subject_is "one-string form" 'UID=7+CN=a,O=Org/Unit,C=NL' --subj '/C=NL/O=Org\/Unit/CN=a+UID=7'
subject_is "long names and identifiers" "O=b,CN=a" --subject commonName=a --subject 2.5.4.10=b
# OpenSSL's one-string form, made by OpenSSL and by kx: the same name, the same one-line display.
while IFS= read -r subj; do
  openssl req -x509 -key key.pem -subj "$subj" -days 1 -out ossl_named.pem 2>/dev/null
  "$KX" x509 --new -k key.pem --subj "$subj" -o named.pem 2>err.txt ||
    { fail "--subj $subj: $(cat err.txt)"; continue; }
  for opt in RFC2253 oneline; do
    openssl x509 -in ossl_named.pem -noout -subject -nameopt $opt >ref.txt
    openssl x509 -in named.pem -noout -subject -nameopt $opt >kx.txt
    same "--subj $subj as OpenSSL makes it ($opt)" kx.txt ref.txt
  done
  openssl x509 -in ossl_named.pem -noout -subject | sed 's/^subject=/Subject: /' >ref.txt
  "$KX" x509 -i ossl_named.pem | grep '^Subject:' >kx.txt
  same "kx shows the name of --subj $subj as OpenSSL does" kx.txt ref.txt
done <<'NAMES'
/C=NL/O=Org\/Unit/CN=a+UID=7
/UID=7+CN=a/DC=org/DC=example
/CN=a, b/O=x\+y;z/OU= lead/L=#h/ST=q"u\\o/street=end /title=<t>
/serialNumber=42/GN=Ann/SN=Lee/emailAddress=a@b.example/L=a=b
NAMES

# The tree of every certificate of the system store, all in one bundle so that each program runs
# once: the same offsets, depths, header and content lengths, the same element for element.
tree() { sed -E 's/^ *([0-9]+):d=([0-9]+) +hl=([0-9]+) +l= *([0-9]+|inf) +(cons|prim).*/\1 \2 \3 \4 \5/'; }
if ls /etc/ssl/certs/*.pem >/dev/null 2>&1; then
  cat /etc/ssl/certs/*.pem >store.pem
  openssl crl2pkcs7 -nocrl -certfile store.pem -outform der -out store.der
  "$KX" asn1 - <store.der | tree >kx.txt; openssl asn1parse -inform der -in store.der | tree >ref.txt
  same "asn1 of the $(grep -c BEGIN store.pem) certificates of the system store" kx.txt ref.txt
  one=$(ls /etc/ssl/certs/*.pem | head -n 1)
  "$KX" asn1 "$one" | tree >kx.txt; openssl asn1parse -in "$one" | tree >ref.txt
  same "asn1 of a PEM file" kx.txt ref.txt
else
  echo "skip: no certificates in /etc/ssl/certs"
fi

# ---- progress bar -----------------------------------------------------------------------------------
# Above a few MB: one line redrawn with carriage returns, ended by a newline; each state names the file
# and gives the share, the sizes, the rate and the time left. KX_PROGRESS=1 forces it onto a file.
head -c $((6 << 20)) /dev/urandom >big
bar_shape() { # NAME FILE
  checks=$((checks + 1))
  [ "$(tail -c 1 "$2" | od -An -c | tr -d ' ')" = '\n' ] || { fail "$1: bar not ended by a newline"; return; }
  tr '\r' '\n' <"$2" | sed '/^$/d' >states.txt
  local pattern='^big +[0-9]{1,3}% [0-9]+\.[0-9] of 6\.0 MiB, [0-9]+\.[0-9] MiB/s, ([0-9]+:)?[0-9]+:[0-9]{2} left $'
  [ -s states.txt ] && ! grep -Evq "$pattern" states.txt && tail -n 1 states.txt | grep -q ' 100% ' ||
    fail "$1: bar shape: $(od -c "$2" | head -n 5)"
}
KX_PROGRESS=1 "$KX" dgst big >/dev/null 2>bar.txt; bar_shape "dgst progress" bar.txt
KX_PROGRESS=1 "$KX" enc -c rc4 -K 00112233445566778899 -o big.rc4 big 2>bar.txt; bar_shape "enc progress" bar.txt
silent() { checks=$((checks + 1)); [ ! -s bar.txt ] || fail "$1: $(head -c 200 bar.txt)"; }
"$KX" dgst big >/dev/null 2>bar.txt; silent "no bar when stderr is not a terminal"
KX_PROGRESS=1 "$KX" dgst data65537 >/dev/null 2>bar.txt; silent "no bar for a small file"
if command -v script >/dev/null; then
  script -qec "KX_PROGRESS= '$KX' dgst big" /dev/null </dev/null >bar.txt 2>&1
  checks=$((checks + 1)); grep -q ' 100% ' bar.txt || fail "no bar on a terminal: $(head -c 200 bar.txt)"
  script -qec "KX_PROGRESS=0 '$KX' dgst big" /dev/null </dev/null >bar.txt 2>&1
  checks=$((checks + 1)); ! grep -q '%' bar.txt || fail "KX_PROGRESS=0 leaves a bar"
fi
rm -f big big.rc4

# ---- bad input: exit status 2, one line on stderr naming the file, no output file left -------------
bad() { # NAME FILE-NAMED OUTPUT CMD...
  local name=$1 named=$2 out=$3; shift 3
  checks=$((checks + 1))
  rm -f "$out"; "$@" >/dev/null 2>err.txt; local status=$?
  [ $status -eq 2 ] || { fail "$name: exit $status"; return; }
  [ "$(wc -l <err.txt)" -eq 1 ] || fail "$name: stderr is not one line: $(cat err.txt)"
  grep -qF -- "$named" err.txt || fail "$name: stderr does not name $named: $(cat err.txt)"
  [ ! -e "$out" ] && ! ls -A | grep -q 'kxtmp-' || fail "$name: output left behind"
}
head -c 7 /dev/urandom >short
sed '2s/^..../*@*@/' key.pem >corrupt.pem
head -c 129 /dev/urandom >longsig
bad "missing file" nofile out.bin "$KX" enc -c des -K 0011223344556677 -o out.bin nofile
bad "missing digest input" nofile - "$KX" dgst nofile
bad "wrong key size" key out.bin "$KX" enc -c des -K 00112233 -o out.bin data8
bad "non-hex key" key out.bin "$KX" enc -c cast -K 00zz -o out.bin data8
bad "AES key of 20 bytes" key out.bin "$KX" enc -c aes -K "$(printf '%040d' 0)" -o out.bin data16
bad "partial AES block in ECB" data8 out.bin "$KX" enc -c aes -m ecb -K "$(printf '%032d' 0)" -o out.bin data8
bad "truncated ciphertext" short out.bin "$KX" dec -c 3des -K "$(printf '%048d' 0)" -o out.bin short
bad "bad DES stage sequence" EDX out.bin "$KX" enc -c mdes --mask EDX -K "$(printf '%048d' 0)" -o out.bin data8
bad "corrupted PEM" corrupt.pem out.pem "$KX" rsa -i corrupt.pem -o out.pem
bad "key file in a missing folder" "nodir/k.txt: Cannot create file" nodir/k.txt \
  "$KX" enc -c des -K 0011223344556677 --save-key nodir/k.txt -o out.bin data8
bad "private key in a missing folder" "nodir/key.pem: Cannot create file" nodir/key.pem "$KX" rsa -i key.pem -o nodir/key.pem
bad "signature of the wrong length" longsig - "$KX" verify -k pub.pem -s longsig data1
bad "bad Base64" short out.bin "$KX" base64 -d -o out.bin short
bad "not DER" short - "$KX" asn1 short
bad "unknown option" unknown - "$KX" dgst --unknown
for name in XX=foo 1.2=x =foo 1.2.=x cn /CN=a/XX=b /CN=a//O=b '/CN=a\'; do
  bad "x509 --subject $name" "$name" out.pem "$KX" x509 --new -k key.pem --subject "$name" -o out.pem
done
bad "x509 --subject names the bad part" "Invalid Object ID: 'XX'" out.pem \
  "$KX" x509 --new -k key.pem --subj /CN=a/XX=b -o out.pem
bad "x509 --issuer" "Invalid Object ID: '1.2'" out.pem \
  "$KX" x509 --new -k key.pem --subject CN=a --issuer 1.2=x -o out.pem

# A failing command leaves an existing output as it was; a new output gets the rights the umask gives.
echo kept >out.bin
"$KX" enc -c des -K 00112233 -o out.bin data8 2>/dev/null
checks=$((checks + 1)); [ "$(cat out.bin)" = kept ] || fail "failed command changed its existing output"
(umask 027 && "$KX" enc -c des -K 0011223344556677 -o out.bin data8)
checks=$((checks + 1)); [ "$(stat -c %a out.bin)" = 640 ] || fail "output rights ignore the umask"

echo "$checks checks, $failures failed"
[ $failures -eq 0 ]
