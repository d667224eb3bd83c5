# Sourced by the scripts that print through a CUPS service of their own: a private cupsd
# (root only) with its files in FOLDER, listening on a socket there, with no queue yet.
# The clients started from the sourcing shell talk to it only, with no default taken from
# the environment or the user's options.
#   source tests/lib/private_cupsd.sh FOLDER
#   start_private_cupsd || ...   (false, after cupsd's logs, when it does not start)
#   stop_private_cupsd           (in the caller's cleanup)
#   cups_pdf_folder              (prints the folder a cups-pdf queue writes into)
#   cupsd_job_states QUEUE       (prints each job of QUEUE as "ID STATE"; needs ipptool)
# Sets: CUPS_SERVER, HOME (FOLDER), cupsd_pid.

cupsd_folder=$1
cupsd_pid=

start_private_cupsd() {
  local folder=$cupsd_folder
  mkdir -p "$folder"/{root,spool,cache,state,log,tmp}
  chmod 1777 "$folder/tmp"  # filters run as the lp user
  chmod 755 "$folder"
  cat >"$folder/cups-files.conf" <<CONF
ServerRoot $folder/root
RequestRoot $folder/spool
TempDir $folder/tmp
CacheDir $folder/cache
StateDir $folder/state
ServerBin /usr/lib/cups
DataDir /usr/share/cups
AccessLog $folder/log/access_log
ErrorLog $folder/log/error_log
PageLog $folder/log/page_log
SystemGroup root
CONF
  cat >"$folder/cupsd.conf" <<CONF
LogLevel info
Listen $folder/cups.sock
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF

  export CUPS_SERVER="$folder/cups.sock"
  export HOME="$folder"
  unset LPDEST PRINTER

  cupsd -f -c "$folder/cupsd.conf" -s "$folder/cups-files.conf" >"$folder/log/stdout" 2>&1 &
  cupsd_pid=$!
  for _ in $(seq 1 100); do lpstat -r >/dev/null 2>&1 && return 0; sleep 0.1; done
  cat "$folder/log/stdout" "$folder/log/error_log" 2>/dev/null
  echo "cupsd did not start"
  return 1
}

stop_private_cupsd() {
  if [ -n "$cupsd_pid" ] && kill -0 "$cupsd_pid" 2>/dev/null; then
    kill "$cupsd_pid"
    for _ in $(seq 1 50); do kill -0 "$cupsd_pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$cupsd_pid" 2>/dev/null; then kill -9 "$cupsd_pid"; fi
  fi
  cupsd_pid=
}

# The folder cups-pdf writes into for this user ("Out" of its configuration, default
# ${HOME}/PDF, with the home of the user's account, not the HOME set here).
cups_pdf_folder() {
  local user home out folder
  user=$(id -un)
  home=$(getent passwd "$user" | cut -d: -f6)
  out=$(sed -n 's/^[[:space:]]*Out[[:space:]]\+//p' /etc/cups/cups-pdf.conf 2>/dev/null | tail -n 1)
  out=${out:-'${HOME}/PDF'}
  folder=${out//'${HOME}'/$home}
  echo "${folder//'${USER}'/$user}"
}

# The jobs of QUEUE in the private cupsd, one line each by job id: "ID STATE", the state
# as IPP names it (pending, pending-held, processing, completed, canceled, aborted...).
cupsd_job_states() {  # QUEUE
  local folder=$cupsd_folder
  [ -s "$folder/get-jobs.test" ] || cat >"$folder/get-jobs.test" <<'TEST'
{
  OPERATION Get-Jobs
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR language attributes-natural-language en
  ATTR uri printer-uri $uri
  ATTR keyword which-jobs all
  ATTR keyword requested-attributes job-id,job-state
  STATUS successful-ok
  DISPLAY job-id
  DISPLAY job-state
}
TEST
  # The scheduler's socket is the host of the printer's URI, its slashes escaped.
  ipptool -c "ipp://${folder//\//%2F}%2Fcups.sock/printers/$1" "$folder/get-jobs.test" 2>/dev/null |
    tail -n +2 | tr ',' ' ' | sort -n
}
