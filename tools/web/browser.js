'use strict';
// Headless Chromium for the browser tools, driven by puppeteer-core: Debian's chromium (or
// $VROK_CHROMIUM), a fresh profile in a temporary folder removed on close, sound allowed to
// start without a user gesture.

const fs = require('fs');
const os = require('os');
const path = require('path');

function chromiumPath() {
  return process.env.VROK_CHROMIUM || '/usr/bin/chromium';
}

async function launchBrowser() {
  const puppeteer = require('puppeteer-core');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vrok-chromium-'));
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath: chromiumPath(),
      headless: true,
      userDataDir: profile,
      args: [
        '--no-sandbox',
        '--disable-gpu',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
        '--no-first-run',
        '--autoplay-policy=no-user-gesture-required',
        // A page that waits on the tool must not be slowed down as a hidden one would be.
        '--disable-background-timer-throttling',
        '--disable-renderer-backgrounding',
        '--disable-backgrounding-occluded-windows',
      ],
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

module.exports = { launchBrowser };
