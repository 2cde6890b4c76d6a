#!/usr/bin/env bash
# The bash completion, sourced into bash as bash-completion loads it: each case completes one word
# after an option and lists the replies, sorted, one a line. File names come whole, one reply
# each (a space in a name splits nothing), and readline is asked to treat them as file names
# (-o filenames: it quotes them and ends a folder's with "/").
set -u
completion=$(cd "$1" && pwd)/data/ringscan.bash-completion
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

mkdir "$tmp/sub dir"
touch "$tmp/my log.txt" "$tmp/my.csv" "$tmp/two words.csv" "$tmp/shot.png"

# The replies to OPTION WORD in $tmp, sorted, then "compopt ARGS" for each compopt call.
complete_word() {
  (cd "$tmp" && bash -c 'calls=(); compopt() { calls+=("compopt $*"); }
    source "$1"; COMP_WORDS=(ringscan "$2" "$3"); COMP_CWORD=2; _ringscan
    printf "%s\n" "${COMPREPLY[@]}" | sort; printf "%s\n" "${calls[@]}"' \
    _ "$completion" "$1" "$2")
}

expect() {
  local option=$1 word=$2 want
  want=$(printf '%s\n' "${@:3}")
  got=$(complete_word "$option" "$word")
  [ "$got" = "$want" ] || { echo "FAIL: $option '$word' gave:"; echo "$got"; failures=$((failures + 1)); }
}

f='compopt -o filenames'
expect --file my 'my log.txt' my.csv "$f"
expect --file 'my\ l' 'my log.txt' "$f"
expect --file '"my l' 'my log.txt' "$f"
expect --file "'my l" 'my log.txt' "$f"
expect --file su 'sub dir' "$f"
expect --file nothing-like-it '' "$f"
expect --logging '' my.csv 'sub dir' 'two words.csv' "$f"
expect --logging 'two\ ' 'two words.csv' "$f"
expect --screenshot '' shot.png 'sub dir' "$f"
# Word lists stay as they were: no file-name treatment.
expect --level w warn
expect --color n never

[ "$failures" -eq 0 ] || { echo "$failures completion case(s) failed"; exit 1; }
echo "completion: all cases passed"
