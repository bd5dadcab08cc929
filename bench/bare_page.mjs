// The yardstick of the browser's first frame: a page with nothing but a canvas filled at its first
// animation frame, the least a page that shows a screen costs, served by the same kind of server
// as the site (Python's) from a directory of its own.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const barePageHtml = '<!DOCTYPE html><canvas id=c width=640 height=480></canvas><script>' +
  'requestAnimationFrame(()=>{const x=document.getElementById("c").getContext("2d");' +
  'x.fillRect(0,0,640,480);window.firstFrameAt=performance.now();});</script>';

// Resolves to { url, stop() } once the server says which port it took.
export async function serveBarePage() {
  const directory = mkdtempSync(join(tmpdir(), 'quillfern-yardstick-'));
  writeFileSync(join(directory, 'index.html'), barePageHtml);
  const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '0'],
    { cwd: directory, stdio: ['ignore', 'pipe', 'ignore'] });
  const url = await new Promise((found) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const match = /port (\d+)/.exec(text);
      if (match) found(`http://127.0.0.1:${match[1]}/index.html`);
    });
  });
  return {
    url,
    stop() {
      server.kill();
      rmSync(directory, { recursive: true, force: true });
    },
  };
}
