#!/usr/bin/env bash
# Installs every Debian package the build and the tests need (lists in
# scripts/packages/*.txt). Installs only what is missing; needs root.
#
# The web servers among them are test peers that the tests start themselves
# on loopback ports: their packaged services must not start (and take port
# 80) when they are installed, nor when the machine boots.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
services=(apache2 nginx)

mapfile -t wanted < <(grep -hv '^\s*#' "$here"/packages/*.txt | awk 'NF {print $1}' | sort -u)
missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  # invoke-rc.d asks policy-rc.d before it starts a service; 101 refuses.
  policy=/usr/sbin/policy-rc.d
  if [[ ! -e "$policy" ]]; then
    printf '#!/bin/sh\nexit 101\n' > "$policy"
    chmod 755 "$policy"
    trap 'rm -f "$policy"' EXIT
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=900 update -qq
  apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
  for service in "${services[@]}"; do
    if [[ " ${missing[*]} " == *" $service "* ]]; then
      if command -v systemctl > /dev/null && [[ -d /run/systemd/system ]]; then
        systemctl disable --now "$service" > /dev/null 2>&1 || true
      elif command -v update-rc.d > /dev/null; then
        update-rc.d "$service" disable > /dev/null 2>&1 || true
      fi
    fi
  done
fi
