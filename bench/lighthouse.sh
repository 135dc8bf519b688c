#!/usr/bin/env bash
# The page as the web's own audit sees it: Lighthouse (npm, mobile form
# factor, its default simulated phone and slow 4G) run against Debian's
# Chromium on the built site, served as scripts/web serves it. Prints the
# four category scores, the performance metrics and every audit that lost
# points; the full report goes to build/lighthouse/.
#
# usage: bench/lighthouse.sh [SITE_DIR] [RUNS]   (default build/web/site, 1 run;
#        run scripts/web --build first). LS_LIGHTHOUSE_CHROME_FLAGS replaces
#        Chromium's flags (default --headless=new; with
#        --enable-unsafe-swiftshader WebGL runs on SwiftShader, whose slow
#        frames then count as blocking time). LS_LIGHTHOUSE_TRACE=1 keeps each
#        run's trace beside its report and prints what the main thread did in
#        its long tasks (bench/long_tasks.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
site=${1:-build/web/site}
runs=${2:-1}
[ -f "$site/index.html" ] || { echo "no $site/index.html: run scripts/web --build first"; exit 1; }
export LS_WITH_WEB=1
source scripts/deps.sh
source scripts/web_deps.sh
ls_web_lighthouse

out=build/lighthouse
mkdir -p "$out"
log=$out/server.log
node tests/web/serve.mjs "$site" --port 0 >"$log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  grep -q 'http://' "$log" && break
  sleep 0.1
done
url=$(grep -o 'http://[^ ]*' "$log" | head -1)
[ -n "$url" ] || { cat "$log"; exit 1; }

flags=${LS_LIGHTHOUSE_CHROME_FLAGS:-"--headless=new"}
[ "$(id -u)" = 0 ] && flags="$flags --no-sandbox"
for run in $(seq "$runs"); do
  report=$out/report-$run.json
  CHROME_PATH=${LS_CHROMIUM:-/usr/bin/chromium} build/bench-node/node_modules/.bin/lighthouse "$url" \
    --quiet --form-factor=mobile --only-categories=performance,accessibility,best-practices,seo \
    --chrome-flags="$flags" --output=json --output-path="$report" \
    ${LS_LIGHTHOUSE_TRACE:+--save-assets} >/dev/null
  node -e '
    const r = require(process.argv[1]);
    const score = (c) => Math.round(r.categories[c].score * 100);
    console.log(`run ${process.argv[2]}: performance ${score("performance")}, accessibility ${score("accessibility")}, ` +
                `best practices ${score("best-practices")}, SEO ${score("seo")}`);
    for (const id of ["first-contentful-paint", "largest-contentful-paint", "speed-index", "total-blocking-time",
                      "cumulative-layout-shift", "interactive", "max-potential-fid", "mainthread-work-breakdown",
                      "bootup-time", "total-byte-weight"]) {
      const a = r.audits[id];
      if (a) console.log(`  ${a.title}: ${a.displayValue || a.numericValue}`);
    }
    for (const c of Object.values(r.categories)) {
      for (const ref of c.auditRefs) {
        const a = r.audits[ref.id];
        if (ref.weight > 0 && a.score !== null && a.score < 1) {
          console.log(`  lost in ${c.id}: ${a.title} (score ${a.score}${a.displayValue ? ", " + a.displayValue : ""})`);
        }
      }
    }' "$(pwd)/$report" "$run"
  if [ -n "${LS_LIGHTHOUSE_TRACE:-}" ]; then
    node bench/long_tasks.mjs "$out/report-$run-0.trace.json" | tail -11
  fi
done
