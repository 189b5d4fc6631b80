#!/usr/bin/env bash
# Counts, with valgrind's callgrind, the instructions each plug-in of the
# side-by-side run spends per sample-channel of noise, and each one's ratio to
# Zoli's LV2 at the same block size. Unlike wall-clock time, the counts do not
# depend on what else the machine is doing.
#   bench/count-instructions.sh [build folder, default build-bench]
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build-bench}"
host="$build/bench/zoli_peer_bench"
[[ -x "$host" ]] || { echo "build $host first (see bench/README.md)" >&2; exit 1; }
command -v valgrind > /dev/null || { echo "valgrind is not installed" >&2; exit 1; }

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

if ! valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/callgrind.out" \
        "$host" --count-instructions > "$out/log" 2>&1; then
    cat "$out/log" >&2
    exit 1
fi

# Each dump carries its case as "<plug-in>/block:<n>/sample-channels:<m>".
# In the order they were written, which is the order of the cases.
for dump in $(ls "$out"/callgrind.out.* | sort -V); do
    name="$(sed -n 's/^desc: Trigger: Client Request: //p' "$dump")"
    [[ -n "$name" ]] || continue
    total="$(sed -n 's/^totals: *\([0-9]*\).*/\1/p; s/^summary: *\([0-9]*\).*/\1/p' "$dump" | head -n 1)"
    echo "$name $total"
done | awk '
    {
        split ($1, part, "/");
        plugin = part[1]; block = substr (part[2], 7); count = substr (part[3], 17);
        perSample[plugin, block] = $2 / count;
        if (! (plugin in seen)) { seen[plugin] = 1; order[++plugins] = plugin }
        if (! (block in seenBlock)) { seenBlock[block] = 1; blocks[++numBlocks] = block }
    }
    END {
        print "Instructions per sample-channel of noise, and ratio to zoli_lv2";
        for (b = 1; b <= numBlocks; ++b) {
            block = blocks[b]; reference = perSample["zoli_lv2", block];
            printf "\nblock %s\n  %-32s %10s %8s\n", block, "plug-in", "instr", "ratio";
            for (p = 1; p <= plugins; ++p)
                if ((order[p], block) in perSample)
                    printf "  %-32s %10.1f %8.2f\n", order[p], perSample[order[p], block],
                           (reference > 0 ? perSample[order[p], block] / reference : 0);
        }
    }'
