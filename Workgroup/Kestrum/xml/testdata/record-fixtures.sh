#!/bin/sh
# Records the WebDAV answers under testdata/apache and testdata/lighttpd from
# real servers started on loopback in a temporary folder. Run by hand; the
# recorded bodies are checked in.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'kill $(cat "$work"/*.pid 2>/dev/null) 2>/dev/null || true; rm -rf "$work"' EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

populate() {
    mkdir -p "$1/docs/sub"
    printf 'hello\n' > "$1/docs/a.txt"
    printf 'two & <three>\n' > "$1/docs/b & c.txt"
}

record() { # name base-url out-dir
    out=$2; url=$1
    mkdir -p "$out"
    curl -s -X PROPFIND -H 'Depth: 1' -H 'Content-Type: text/xml' \
        --data-binary '<?xml version="1.0" encoding="utf-8" ?><A:propfind xmlns:A="DAV:"><A:allprop/></A:propfind>' \
        "$url/docs/" > "$out/propfind-allprop.xml"
    curl -s -D "$out/lock-headers.txt" -X LOCK -H 'Timeout: Second-600' -H 'Content-Type: text/xml' \
        --data-binary '<?xml version="1.0" encoding="utf-8" ?><A:lockinfo xmlns:A="DAV:"><A:lockscope><A:exclusive/></A:lockscope><A:locktype><A:write/></A:locktype><A:owner xmlns:A="DAV:">j&amp;d &lt;x&gt; (MountID:1234)</A:owner></A:lockinfo>' \
        "$url/docs/a.txt" > "$out/lock.xml"
    curl -s -X PROPFIND -H 'Depth: 0' -H 'Content-Type: text/xml' \
        --data-binary '<?xml version="1.0" encoding="utf-8" ?><A:propfind xmlns:A="DAV:"><A:prop><A:lockdiscovery/><A:supportedlock/><A:getetag/><B:missing xmlns:B="urn:x:"/></A:prop></A:propfind>' \
        "$url/docs/a.txt" > "$out/propfind-locks.xml"
    curl -s -X PROPPATCH -H 'Content-Type: text/xml' \
        --data-binary '<?xml version="1.0" encoding="utf-8" ?><A:propertyupdate xmlns:A="DAV:" xmlns:B="urn:ns:"><A:set><A:prop><B:my_prop>v &amp; w</B:my_prop></A:prop></A:set></A:propertyupdate>' \
        "$url/docs/sub/" > "$out/proppatch.xml"
    tr -d '\r' < "$out/lock-headers.txt" | grep -i '^Lock-Token:' > "$out/lock-token.txt" || true
    rm -f "$out/lock-headers.txt"
}

# Apache httpd with mod_dav.
a=$work/apache; populate "$a"; mkdir -p "$a/lock" "$a/logs"
port=$(free_port)
cat > "$a/httpd.conf" <<CONF
ServerRoot /usr/lib/apache2
PidFile $work/apache.pid
Listen 127.0.0.1:$port
ServerName 127.0.0.1
ErrorLog $a/logs/error.log
LoadModule mpm_event_module modules/mod_mpm_event.so
LoadModule authz_core_module modules/mod_authz_core.so
LoadModule dav_module modules/mod_dav.so
LoadModule dav_fs_module modules/mod_dav_fs.so
DavLockDB $a/lock/db
DocumentRoot $a/docs
<Directory $a/docs>
  Dav On
  Require all granted
</Directory>
CONF
sed -i "s#DocumentRoot $a/docs#DocumentRoot $a#; s#<Directory $a/docs>#<Directory $a>#" "$a/httpd.conf"
apache2 -f "$a/httpd.conf" -k start
for i in 1 2 3 4 5 6 7 8 9 10; do curl -s -o /dev/null "http://127.0.0.1:$port/" && break; sleep 0.3; done
record "http://127.0.0.1:$port" "$here/apache"
apache2 -f "$a/httpd.conf" -k stop

# lighttpd with mod_webdav.
l=$work/lighttpd; populate "$l"
port=$(free_port)
cat > "$l/lighttpd.conf" <<CONF
server.document-root = "$l"
server.bind = "127.0.0.1"
server.port = $port
server.pid-file = "$work/lighttpd.pid"
server.errorlog = "$l/error.log"
server.modules = ( "mod_webdav" )
webdav.activate = "enable"
webdav.is-readonly = "disable"
webdav.sqlite-db-name = "$l/webdav.db"
CONF
lighttpd -f "$l/lighttpd.conf"
for i in 1 2 3 4 5 6 7 8 9 10; do curl -s -o /dev/null "http://127.0.0.1:$port/" && break; sleep 0.3; done
record "http://127.0.0.1:$port" "$here/lighttpd"
