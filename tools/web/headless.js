'use strict';
// The web page as the page tests, its figures and its picture take it: a site folder served
// from 127.0.0.1 on a free port, and headless Chromium (Debian's, or $VROK_CHROMIUM) driven by
// puppeteer-core, with a fresh profile that is removed on close and sound allowed to start
// without a gesture.

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const root = path.resolve(__dirname, '..', '..');
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.png': 'image/png' };

// Serves `site`; `onServe(urlPath, file)` hears of every file asked for. Resolves to the
// server, listening.
function serveSite(site, onServe = () => {}) {
  const folder = path.resolve(site);
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(folder, name.endsWith('/') ? `${name}index.html` : name);
    onServe(name, file);
    if (!file.startsWith(folder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function siteUrl(server) {
  return `http://127.0.0.1:${server.address().port}/`;
}

// Resolves to { browser, close }.
async function launchChromium() {
  const puppeteer = require(path.join(root, 'node_modules', 'puppeteer-core'));
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vrok-page-'));
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath: process.env.VROK_CHROMIUM || '/usr/bin/chromium',
      headless: true,
      userDataDir: profile,
      args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
             '--disable-component-update', '--disable-sync', '--no-first-run',
             '--autoplay-policy=no-user-gesture-required'],
    });
  } catch (error) {
    fs.rmSync(profile, { recursive: true, force: true });
    throw error;
  }
  const close = async () => {
    try {
      await browser.close();
    } finally {
      fs.rmSync(profile, { recursive: true, force: true });
    }
  };
  return { browser, close };
}

module.exports = { serveSite, siteUrl, launchChromium };
