#!/usr/bin/env bash
# The Markdown renderer beside lowdown -Tterm (plain, 80 columns) on the same
# files in the same run, each timed as a whole process by hyperfine: the
# viewer's sample document and a generated document of about 1 MB.
#
# Figures, as "name value" lines on standard output (bench/run reads them):
#   markdown_sample_ms, lowdown_sample_ms   the sample document (mostly start-up)
#   lowdown_viewer_doc_ms                   the same lowdown figure, for the viewer's row
#   markdown_1mb_ms, lowdown_1mb_ms         the 1 MB document
#
# Environment: VREK_BUILD_DIR (a build with VREK_BENCH=ON), BENCH_RUNS (default 20).
set -euo pipefail
program=${VREK_BUILD_DIR:?set VREK_BUILD_DIR to a build with the benchmarks}/bench/bench_markdown
runs=${BENCH_RUNS:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$program" --sample >"$work/sample.md"
"$program" --generate 1048576 >"$work/large.md"
echo "large document: $(wc -c <"$work/large.md") bytes" >&2

# Median wall time in milliseconds of each command, in the order given.
median_ms() {
  hyperfine -N --warmup 3 --runs "$runs" --export-json "$work/times.json" "$@" >&2
  jq -r '.results[].median * 1000' "$work/times.json"
}

lowdown=(lowdown -Tterm --term-no-ansi --term-width=80)
read -r -d '' ours theirs < <(median_ms "$program --render $work/sample.md" "${lowdown[*]} $work/sample.md"; printf '\0') || true
echo "markdown_sample_ms $ours"
echo "lowdown_sample_ms $theirs"
echo "lowdown_viewer_doc_ms $theirs"
read -r -d '' ours theirs < <(median_ms "$program --render $work/large.md" "${lowdown[*]} $work/large.md"; printf '\0') || true
echo "markdown_1mb_ms $ours"
echo "lowdown_1mb_ms $theirs"
