#!/usr/bin/env bash
# Runs the "Many machines" command of the README with GNU parallel on this machine (":" for every host) and
# checks that the merged counts are those of one run over all the files, and that the work was split.
# Usage: test-many-machines.sh PROGRAM_FOLDER README
set -euo pipefail
programs=$1
readme=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
command -v parallel >/dev/null || fail "GNU parallel is not installed (scripts/install-packages.sh installs it)"

# The indented command that follows the section's heading.
command=$(awk '/^### Many machines/ { on = 1; next } on && /^    / { print substr($0, 5); seen = 1; next }
               seen { exit }' "$readme")
[[ $command == *parallel*--sshlogin* ]] || fail "no parallel command in the README's Many machines section"
command=${command//host1,host2,:/:}

export PATH="$programs:$PATH" HOME="$work/home" LC_ALL=C.UTF-8
mkdir -p "$HOME/.parallel" && touch "$HOME/.parallel/will-cite"
mkdir -p "$work/logs/a" "$work/logs/b"
for i in $(seq 1 40); do
    folder=$work/logs/$([ $((i % 2)) = 0 ] && echo a || echo b)
    { echo "ERROR disk at $i"; [ $((i % 3)) = 0 ] && echo "ERROR net"; echo "INFO fine"; } >"$folder/$i.log"
done
cd "$work"

merged=$(bash -c "$command")
whole=$(find logs -type f -print0 | xargs -0 quarrow extract -c -e 'ERROR \w+' |
    awk -F '\t' '{ n[$2] += $1 } END { for (row in n) print n[row] "\t" row }' | sort -k2)
[ -n "$merged" ] || fail "the README's command printed nothing"
[ "$merged" = "$whole" ] || fail "merged counts differ from one run's:"$'\n'"$merged"$'\n'"---"$'\n'"$whole"
[ "$merged" = $'40\tERROR disk\n13\tERROR net' ] || fail "unexpected counts: $merged"

# Split into several runs, each of which counts its own share: the merge is what makes them one.
pieces=$(bash -c "${command%|*awk*}" | grep -c $'\tERROR disk$')
[ "$pieces" -gt 1 ] || fail "parallel ran the command once, not in pieces"
echo "the README's many-machines command merges $pieces pieces"
