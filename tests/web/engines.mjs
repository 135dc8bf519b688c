// The three browser engines behind one small driver, so the same page test
// runs in each: Debian's Chromium through playwright-core (touch through the
// DevTools protocol), Firefox ESR through puppeteer-core over WebDriver BiDi,
// and WebKitGTK's MiniBrowser through WebKitWebDriver and selenium-webdriver.
// Firefox and WebKit need a display (Xvfb): headless Firefox gives the canvas
// no WebGL here, and MiniBrowser has no headless mode under WebKitWebDriver.
//
// A driver: open(url), run(expression) -> its value (promises awaited),
// tap([x, y]) and drag(from, to, steps) in the page's CSS pixels, key(name),
// reload(), screenshot(file), close(); `pointer` says whether taps are
// touches or, where the engine has no touch under automation, the mouse;
// `errors` collects the page's console errors.
import {writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const modules = process.env.LS_WEB_NODE_MODULES || join(here, '..', '..', 'build', 'web-node', 'node_modules');
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export const kEngines = ['chromium', 'firefox', 'webkit'];

// Chromium: the phone of phone.mjs, touch and all.
async function chromium() {
  const {launchPhone, tapByTouch, dragByTouch} = await import('./phone.mjs');
  const {browser, context, errors} = await launchPhone();
  let page = await context.newPage();
  return {
    name: 'chromium', pointer: 'touch', errors, page, context,
    open: (url) => page.goto(url),
    run: (expression) => page.evaluate(expression),
    tap: (at) => tapByTouch(page, at),
    drag: (from, to, steps) => dragByTouch(page, from, to, steps),
    key: (name) => page.keyboard.press(name),
    reload: () => page.reload(),
    screenshot: (file) => page.screenshot({path: file}),
    close: () => browser.close(),
  };
}

// Firefox over WebDriver BiDi. Its touch events are switched on by a
// preference; BiDi's touch pointer then fires them as a phone would.
async function firefox() {
  const {default: puppeteer} = await import(join(modules, 'puppeteer-core', 'lib', 'puppeteer', 'puppeteer-core.js'));
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: process.env.LS_FIREFOX || '/usr/bin/firefox-esr', headless: false,
    extraPrefsFirefox: {'dom.w3c_touch_events.enabled': 1},
  });
  const page = (await browser.pages())[0] || (await browser.newPage());
  await page.setViewport({width: 390, height: 844, hasTouch: true});
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(e.message));
  const touch = page.touchscreen;
  return {
    name: 'firefox', pointer: 'touch', errors,
    open: (url) => page.goto(url),
    run: (expression) => page.evaluate(expression),
    tap: async ([x, y]) => {
      await touch.touchStart(x, y);
      await sleep(60);
      await touch.touchEnd();
    },
    drag: async ([fx, fy], [tx, ty], steps) => {
      await touch.touchStart(fx, fy);
      for (let i = 1; i <= steps; ++i) {
        await sleep(20);
        await touch.touchMove(fx + ((tx - fx) * i) / steps, fy + ((ty - fy) * i) / steps);
      }
      await sleep(60);
      await touch.touchEnd();
    },
    key: (name) => page.keyboard.press(name),
    reload: () => page.reload(),
    screenshot: (file) => page.screenshot({path: file}),
    close: () => browser.close(),
  };
}

// WebKitGTK over W3C WebDriver. Its WebDriver has no touch pointer, so a
// finger is the mouse there (the game takes the mouse as touch 0).
async function webkit() {
  const require = createRequire(join(modules, 'selenium-webdriver', 'package.json'));
  const {Capabilities, WebDriver, Key} = require('selenium-webdriver');
  const {DriverService} = require('selenium-webdriver/remote');
  const {Executor, HttpClient} = require('selenium-webdriver/http');
  const {Origin} = require('selenium-webdriver/lib/input');
  const service = new DriverService.Builder(process.env.LS_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver')
      .setLoopback(true).build();
  const url = await service.start();
  const caps = new Capabilities();
  caps.set('browserName', 'MiniBrowser');
  caps.set('webkitgtk:browserOptions', {
    binary: process.env.LS_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
    args: ['--automation'],
  });
  const driver = await WebDriver.createSession(new Executor(new HttpClient(url)), caps);
  await driver.manage().window().setRect({width: 390, height: 844});
  // WebDriver has no console events: the page's errors are kept in the page.
  const collect = `window.__errors = window.__errors || [];
    addEventListener('error', (e) => __errors.push(e.message));
    const original = console.error; console.error = (...a) => { __errors.push(a.join(' ')); original(...a); };`;
  const errors = [];
  const harvest = async () => {
    errors.push(...(await driver.executeScript('return window.__errors ? __errors.splice(0) : []').catch(() => [])));
  };
  const move = (actions, [x, y], duration = 0) =>
    actions.move({x: Math.round(x), y: Math.round(y), duration, origin: Origin.VIEWPORT});
  const keys = {Escape: Key.ESCAPE};
  return {
    name: 'webkit', pointer: 'mouse', errors,
    open: async (address) => {
      await harvest();
      await driver.get(address);
      await driver.executeScript(collect);
    },
    run: (expression) => driver.executeScript(`return (${expression});`),
    tap: async (at) => {
      const a = driver.actions();
      await move(a, at).press().pause(60).release().perform();
    },
    drag: async (from, to, steps) => {
      let a = move(driver.actions(), from).press();
      for (let i = 1; i <= steps; ++i) {
        const t = i / steps;
        a = move(a, [from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t], 20);
      }
      await a.pause(60).release().perform();
    },
    key: async (name) => {
      await driver.actions().sendKeys(keys[name] || name).perform();
    },
    reload: async () => {
      await harvest();
      await driver.navigate().refresh();
      await driver.executeScript(collect);
    },
    screenshot: async (file) => writeFileSync(file, Buffer.from(await driver.takeScreenshot(), 'base64')),
    close: async () => {
      await harvest();
      await driver.quit();
      await service.kill();
    },
  };
}

export async function launchEngine(name) {
  const launch = {chromium, firefox, webkit}[name];
  if (!launch) throw new Error(`no engine ${name} (${kEngines.join(', ')})`);
  return launch();
}
